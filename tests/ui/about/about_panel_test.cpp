// The about panel: shown by About, hidden by a press on it (not on a link), its links opened
// through the desktop's handler.
#include <QAccessible>
#include <QDesktopServices>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "window_driver.h"

using figcalc::ui::testing_support::WindowDriver;

// Stands in for the desktop's browser and mail program while it lives.
class UrlCatcher : public QObject {
    Q_OBJECT

  public:
    UrlCatcher() {
        for (const char* scheme : {"https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~UrlCatcher() override {
        for (const char* scheme : {"https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    QList<QUrl> opened;

  public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class AboutPanelTest : public QObject {
    Q_OBJECT

  private:
    // Presses go to the window as a mouse would send them, so that the window decides which
    // widget lies under the pointer (the rectangles let presses through to the panel).
    static void PressAt(WindowDriver& driver, const char* child, Qt::MouseButton button,
                        QPoint offset = {3, 3}) {
        QWidget* target = driver.Find<QWidget>(QLatin1String(child));
        const QPoint position = target->mapTo(&driver.window(), offset);
        QTest::mouseClick(driver.window().windowHandle(), button, Qt::NoModifier, position);
    }
    static QWidget* Panel(WindowDriver& driver) { return driver.Find<QWidget>("picAbout"); }
    static void ClickAbout(WindowDriver& driver) {
        driver.Click(driver.Find<QPushButton>("cmdAbout"));
    }

  private slots:
    void aboutShowsThePanelAboveEverything() {
        WindowDriver driver;
        QVERIFY(!Panel(driver)->isVisible());
        ClickAbout(driver);
        QVERIFY(Panel(driver)->isVisible());
        QCOMPARE(driver.window()
                     .clientArea()
                     ->childAt(Panel(driver)->geometry().center())
                     ->parentWidget(),
                 Panel(driver));  // nothing of the window stands in front of it
        ClickAbout(driver);
        QVERIFY(Panel(driver)->isVisible());
        QCOMPARE(Panel(driver)->geometry(), QRect(140, 5, 226, 173));
        QVERIFY(!Panel(driver)->geometry().intersects(driver.Find<QWidget>("lblCost")->geometry()));
    }

    void aPressOnThePanelOrItsPartsHidesIt_data() {
        QTest::addColumn<QString>("child");
        QTest::addColumn<int>("button");
        QTest::newRow("version, right button") << "lblVersion" << int(Qt::RightButton);
        QTest::newRow("panel, middle button") << "picAbout" << int(Qt::MiddleButton);
        QTest::newRow("solid frame") << "shpBoarder" << int(Qt::LeftButton);
        QTest::newRow("dotted frame") << "Shape2" << int(Qt::LeftButton);
        QTest::newRow("icon") << "imgIcon" << int(Qt::LeftButton);
        QTest::newRow("name") << "lblName" << int(Qt::LeftButton);
        QTest::newRow("credit") << "lblQuillmoss" << int(Qt::RightButton);
        QTest::newRow("maker's picture") << "imgEmbervale" << int(Qt::LeftButton);
    }
    void aPressOnThePanelOrItsPartsHidesIt() {
        QFETCH(QString, child);
        QFETCH(int, button);
        WindowDriver driver;
        ClickAbout(driver);
        PressAt(driver, qPrintable(child), Qt::MouseButton(button),
                child == "picAbout" ? QPoint(100, 2) : QPoint(1, 1));
        QVERIFY(!Panel(driver)->isVisible());
    }

    void linksOpenTheirAddressesAndKeepThePanel_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QUrl>("address");
        QTest::newRow("clan") << "lblStonecairnClan" << QUrl("https://stonecairn-clan.example/");
        QTest::newRow("web") << "lblWeb" << QUrl("https://www.embervale.example/");
        QTest::newRow("mail") << "lblEmail" << QUrl("mailto:figcalc@embervale.example");
    }
    void linksOpenTheirAddressesAndKeepThePanel() {
        QFETCH(QString, link);
        QFETCH(QUrl, address);
        UrlCatcher catcher;
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, "24");
        ClickAbout(driver);
        PressAt(driver, qPrintable(link), Qt::LeftButton);
        QCOMPARE(catcher.opened, QList<QUrl>{address});
        QVERIFY(Panel(driver)->isVisible());
        QCOMPARE(driver.Cost(), QStringLiteral("2"));
        PressAt(driver, qPrintable(link), Qt::RightButton);  // only a left click opens
        QCOMPARE(catcher.opened.size(), 1);
        QVERIFY(Panel(driver)->isVisible());
    }

    // Qt delivers a double click as a press, a release, a double-click event and a release.
    void aDoubleOrTripleClickOpensALinkOnce() {
        UrlCatcher catcher;
        WindowDriver driver;
        ClickAbout(driver);
        QWidget* link = driver.Find<QWidget>("lblWeb");
        const QPoint position = link->mapTo(&driver.window(), QPoint(3, 3));
        QTest::mouseDClick(driver.window().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                           position);
        QCOMPARE(catcher.opened.size(), 1);
        QTest::mouseDClick(driver.window().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                           position);
        // A third press right after: QTest's clock jumps past the double-click time after a
        // click, which a hand on the mouse does not.
        QTest::lastMouseTimestamp -= QApplication::doubleClickInterval();
        QTest::mouseClick(driver.window().windowHandle(), Qt::LeftButton, Qt::NoModifier, position);
        QCOMPARE(catcher.opened.size(), 2);
        PressAt(driver, "lblWeb", Qt::LeftButton);  // a click of its own again
        QCOMPARE(catcher.opened.size(), 3);
        QVERIFY(Panel(driver)->isVisible());
    }

    // Reached by Tab after the panel, marked while focused, opened by Enter or Space; Escape
    // closes the panel.
    void theLinksWorkFromTheKeyboard() {
        UrlCatcher catcher;
        WindowDriver driver;
        ClickAbout(driver);
        QWidget* web = driver.Find<QWidget>("lblWeb");
        const QImage unfocused = web->grab().toImage();
        driver.Find<QPushButton>("cmdAbout")->setFocus(Qt::TabFocusReason);
        const char* order[] = {"picAbout", "lblStonecairnClan", "lblWeb", "lblEmail"};
        for (const char* name : order) {
            driver.Press(Qt::Key_Tab);
            QCOMPARE(driver.FocusedName(), QLatin1String(name));
        }
        driver.Press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(driver.Focused(), web);
        QVERIFY(web->grab().toImage() != unfocused);  // the focus mark
        driver.Press(Qt::Key_Return);
        driver.Press(Qt::Key_Tab);
        driver.Press(Qt::Key_Space);
        QCOMPARE(catcher.opened, QList<QUrl>({QUrl("https://www.embervale.example/"),
                                              QUrl("mailto:figcalc@embervale.example")}));
        // Escape on a link closes the panel, and the focus goes back to About.
        driver.Press(Qt::Key_Escape);
        QVERIFY(!Panel(driver)->isVisible());
        QCOMPARE(driver.FocusedName(), QStringLiteral("cmdAbout"));
    }

    void screenReadersMeetTheLinksAsLinks() {
        UrlCatcher catcher;
        WindowDriver driver;
        ClickAbout(driver);
        QAccessibleInterface* link =
            QAccessible::queryAccessibleInterface(driver.Find<QWidget>("lblStonecairnClan"));
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name),
                 QStringLiteral("Visit the Stonecairn Clan Website here"));
        QVERIFY(link->state().focusable);
        QAccessibleActionInterface* actions = link->actionInterface();
        QVERIFY(actions != nullptr);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl("https://stonecairn-clan.example/")});
    }

    void hiddenLinksTakeNoFocus() {
        WindowDriver driver;
        driver.Find<QPushButton>("cmdAbout")->setFocus(Qt::TabFocusReason);
        driver.Press(Qt::Key_Tab);
        QCOMPARE(driver.FocusedName(), QStringLiteral("cboFaction"));
    }

    void theLinkCaptionsShowTheirAddresses() {
        WindowDriver driver;
        ClickAbout(driver);
        QCOMPARE(driver.Find<QLabel>("lblWeb")->text(), QStringLiteral("www.embervale.example"));
        QCOMPARE(driver.Find<QLabel>("lblEmail")->text(),
                 QStringLiteral("figcalc@embervale.example"));
        QCOMPARE(
            driver.Find<QLabel>("lblQuillmoss")->text(),
            QStringLiteral("Based on the \"Point Cost Approximation Formula\" [Version 1.2] by "
                           "Quillmoss and converted into Excel by Tarnwick."));
        QVERIFY(driver.Find<QLabel>("lblEmail")->cursor().pixmap().size() == QSize(32, 32));
        QCOMPARE(driver.Find<QLabel>("imgEmbervale")->pixmap().size(), QSize(50, 29));
        QCOMPARE(driver.Find<QLabel>("imgIcon")->pixmap().size(), QSize(32, 32));
    }

    void theWindowStaysUsableWhileItIsShown() {
        WindowDriver driver;
        ClickAbout(driver);
        driver.Enter("txtSpeed", 0, "12");
        driver.Enter("txtAttack", 1, "5");
        driver.Enter("txtDamage", 2, "3");
        driver.Enter("txtDamage", 1, "2");
        QCOMPARE(driver.Cost(), QStringLiteral("1.67"));  // (12 / 12) + 5 x 2 / 15
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        QVERIFY(Panel(driver)->isVisible());
        // The keyboard does nothing to it; Clear resets the figure and leaves it shown.
        driver.Press(Qt::Key_Escape);
        const figcalc::ui::testing_support::SaveQuestionAnswer letGo(
            QMessageBox::Discard);  // never saved: Clear asks
        driver.Click(driver.Find<QPushButton>("cmdReset"));
        QVERIFY(Panel(driver)->isVisible());
        QCOMPARE(driver.Cost(), QStringLiteral("0"));
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QStringLiteral("0"));
        // Last in the tab order while shown.
        driver.Find<QPushButton>("cmdAbout")->setFocus();
        driver.Press(Qt::Key_Tab);
        QCOMPARE(driver.FocusedName(), QStringLiteral("picAbout"));
    }
};

QTEST_MAIN(AboutPanelTest)
#include "about_panel_test.moc"
