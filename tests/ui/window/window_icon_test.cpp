// The window icon is compiled in as raw pixels for a faster start; they must stay the pixels
// of the PNGs they were made from, which are the pictures' source of record.
#include <QImage>
#include <QTest>
#include <cstring>

#include "pictures/window_icon_pixels.h"

class WindowIconTest : public QObject {
    Q_OBJECT

  private slots:
    void compiledPixelsAreThoseOfThePngs_data() {
        QTest::addColumn<QString>("png");
        QTest::addColumn<int>("size");
        QTest::addColumn<const void*>("pixels");
        QTest::addColumn<int>("byteCount");
        namespace pictures = figcalc::ui::pictures;
        QTest::newRow("16") << QStringLiteral("icon-16.png") << 16
                            << static_cast<const void*>(pictures::kWindowIcon16)
                            << static_cast<int>(sizeof pictures::kWindowIcon16);
        QTest::newRow("32") << QStringLiteral("icon-32.png") << 32
                            << static_cast<const void*>(pictures::kWindowIcon32)
                            << static_cast<int>(sizeof pictures::kWindowIcon32);
    }
    void compiledPixelsAreThoseOfThePngs() {
        QFETCH(QString, png);
        QFETCH(int, size);
        QFETCH(const void*, pixels);
        QFETCH(int, byteCount);
        const QImage decoded(QStringLiteral(FIGCALC_PICTURES_DIR "/") + png);
        QVERIFY2(!decoded.isNull(), qPrintable(png));
        const QImage image = decoded.convertToFormat(QImage::Format_RGBA8888);
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(byteCount, size * size * 4);
        for (int y = 0; y < size; ++y) {
            const auto* row = static_cast<const unsigned char*>(pixels) + y * size * 4;
            QVERIFY2(
                std::memcmp(image.constScanLine(y), row, static_cast<std::size_t>(size) * 4) == 0,
                qPrintable(QStringLiteral("row %1 differs").arg(y)));
        }
    }
};

QTEST_MAIN(WindowIconTest)
#include "window_icon_test.moc"
