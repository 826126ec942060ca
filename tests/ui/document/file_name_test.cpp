// Names and texts from outside as the window keeps and shows them: a file's name as bytes,
// taken from a dropped address and made absolute; text with control characters and direction
// overrides shown as escapes; sizes as a person reads them.
#include <gtest/gtest.h>

#include <QDir>
#include <QUrl>
#include <cstdint>

#include "figure_file.h"
#include "file_name.h"
#include "shown_text.h"

namespace figcalc::ui {
namespace {

TEST(FileNames, FromADroppedAddressKeepTheirBytes) {
    struct Case {
        const char* address;
        const char* bytes;  // empty: not a file of this machine
    };
    const Case cases[] = {
        {"file:///tmp/bad%FF%FEname.tlrfig", "/tmp/bad\xff\xfename.tlrfig"},
        {"file:///tmp/two%20words.tlrfig", "/tmp/two words.tlrfig"},
        {"file:///tmp/caf%C3%A9.tlrfig", "/tmp/caf\xc3\xa9.tlrfig"},
        {"file://localhost/tmp/a.tlrfig", "/tmp/a.tlrfig"},
        {"file://elsewhere/tmp/a.tlrfig", ""},
        {"https://example.org/a.tlrfig", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::optional<FileName> name = FileName::FromUrl(QUrl(QLatin1String(c.address)));
        if (*c.bytes == '\0') {
            EXPECT_FALSE(name.has_value());
            continue;
        }
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(name->bytes(), QByteArray(c.bytes));
    }
}

TEST(FileNames, ShowWhatIsNotTextWithTheReplacementCharacter) {
    const FileName bad = FileName::FromBytes("/tmp/bad\xff\xfename.tlrfig");
    EXPECT_FALSE(bad.isText());
    EXPECT_EQ(bad.shownFileName(), QStringLiteral("bad\ufffd\ufffdname.tlrfig"));
    EXPECT_EQ(bad.folder(), QStringLiteral("/tmp"));
    const FileName fine = FileName::FromPath(QStringLiteral("/tmp/caf\u00e9.tlrfig"));
    EXPECT_TRUE(fine.isText());
    EXPECT_EQ(fine.path(), QStringLiteral("/tmp/caf\u00e9.tlrfig"));
    EXPECT_EQ(FileName::FromBytes("/tmp/new\nline.tlrfig").shownFileName(),
              QStringLiteral("new\\nline.tlrfig"));
}

TEST(FileNames, MadeAbsoluteWithoutDotParts) {
    const QByteArray here = QDir::currentPath().toUtf8();
    struct Case {
        QByteArray given;
        QByteArray absolute;
    };
    const Case cases[] = {
        {"/tmp/a.tlrfig", "/tmp/a.tlrfig"},   {"/tmp/./x/../a.tlrfig", "/tmp/a.tlrfig"},
        {"//tmp//a.tlrfig", "/tmp/a.tlrfig"}, {"/../a.tlrfig", "/a.tlrfig"},
        {"a.tlrfig", here + "/a.tlrfig"},     {"./sub/../b\xff.tlrfig", here + "/b\xff.tlrfig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(FileName::FromBytes(c.given).Absolute().bytes(), c.absolute);
    }
}

TEST(ShownTexts, EscapeWhatWouldNotBeReadAsWritten) {
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("plain 57 \u00e9\u4e2d"), QStringLiteral("plain 57 \u00e9\u4e2d")},
        {QStringLiteral("a\nb\tc\rd"), QStringLiteral("a\\nb\\tc\\rd")},
        {QString(QChar(0)) + QChar(0x1b) + QChar(0x7f) + QChar(0x85),
         QStringLiteral("\\x00\\x1b\\x7f\\x85")},
        {QStringLiteral("gif\u202e.exe"), QStringLiteral("gif\\u202e.exe")},
        {QStringLiteral("\u2066x\u2069\u2028"), QStringLiteral("\\u2066x\\u2069\\u2028")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownText(c.text), c.shown) << c.shown.toStdString();
    EXPECT_EQ(ShownUtf8(std::string_view("a\xff\0b", 4)), QStringLiteral("a\ufffd\\x00b"));
}

TEST(Sizes, ReadAsAPersonReadsThem) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    constexpr std::int64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
    const Case cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1 KiB"},
        {1536, "1.5 KiB"},
        {10 * kKiB - 1, "10 KiB"},
        {1023 * kKiB + 1000, "1 MiB"},
        {1023 * kKiB, "1023 KiB"},
        {kMiB, "1 MiB"},
        {kGiB, "1 GiB"},
        {kGiB + 1, "1 GiB"},
        {2 * kGiB, "2 GiB"},
        {kGiB * 3 / 2, "1.5 GiB"},
        {kGiB * 1024 * 1024 * 1024 * 7, "7168 PiB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeText(c.bytes).toStdString(), c.text) << c.bytes;
}

}  // namespace
}  // namespace figcalc::ui
