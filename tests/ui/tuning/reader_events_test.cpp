// What a screen reader is told as a person walks the tuning view with the keyboard, and in
// which order: a reader acts on each thing in turn, and the last focus it is told of is where
// it believes the user is. Run on a desktop of the test's own with an accessibility bus
// (tests/support/with_reader_bus.sh), the one place the toolkit tells a reader anything; each
// event is taken where the toolkit hands it to the reader's bridge, and read as the bridge
// reads it.
#include <QAccessible>
#include <QGuiApplication>
#include <QMetaEnum>
#include <algorithm>
#include <vector>

#include "tuning_driver.h"
#include "tuning_figures.h"

using figcalc::CostAmount;
using figcalc::testing_support::ReadmeFigure;
using figcalc::ui::testing_support::TuningDriver;

namespace {

// One thing the reader was told, read at once: what happened, and of what.
struct Told {
    QAccessible::Event type;
    QObject* object;
    QAccessible::Role role;
    QString name;
    QAccessible::Id id;
};

std::vector<Told>* told = nullptr;

void Record(QAccessibleEvent* event) {
    QAccessibleInterface* reader = event->accessibleInterface();
    if (told == nullptr || reader == nullptr) return;
    told->push_back({event->type(), event->object(), reader->role(),
                     reader->text(QAccessible::Name), QAccessible::uniqueId(reader)});
}

// The focus events told since `from`, in order.
std::vector<Told> FocusSince(std::size_t from) {
    std::vector<Told> focus;
    for (std::size_t k = from; k < told->size(); ++k) {
        if ((*told)[k].type == QAccessible::Focus) focus.push_back((*told)[k]);
    }
    return focus;
}

// "Cell '+0.08 / -0.08'": how a failure names what the reader was told of.
QByteArray Named(const std::vector<Told>& focus) {
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    QStringList names;
    for (const Told& each : focus) {
        names.append(
            QStringLiteral("%1 '%2'").arg(QLatin1String(roles.valueToKey(each.role)), each.name));
    }
    return names.join(QLatin1String(", ")).toUtf8();
}

// The name a view's item has for a reader.
QString ItemName(QWidget* view, int row, int column) {
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(view);
    return reader->tableInterface()->cellAt(row, column)->text(QAccessible::Name);
}

}  // namespace

class ReaderEventsTest : public QObject {
    Q_OBJECT

    std::vector<Told> told_;

    // Lets posted events run, as the event loop does between two keys.
    static void Settle() { QTest::qWait(50); }

    // Whether the reader was last told that `role` named `name` has the focus, after it was
    // told of the `view` around it (when given); if not, what it was told, in why_.
    bool FocusLast(std::size_t since, QAccessible::Role role, const QString& name,
                   QAccessible::Role view = QAccessible::NoRole) {
        const std::vector<Told> focus = FocusSince(since);
        why_ = "told: " + Named(focus);
        if (focus.empty() || focus.back().role != role || focus.back().name != name) return false;
        return view == QAccessible::NoRole ||
               std::any_of(focus.begin(), focus.end() - 1,
                           [view](const Told& each) { return each.role == view; });
    }
    QByteArray why_;

  private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a desktop with an accessibility bus: see with_reader_bus.sh");
        told = &told_;
        QAccessible::installUpdateHandler(&Record);
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }

    void aReaderFollowsTheFocusThroughTheView() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        driver.Click(driver.Cell("txtSpeed", 0));

        // Opened: the grid's first cell, after the grid itself.
        std::size_t since = told_.size();
        driver.OpenView();
        Settle();
        QVERIFY2(
            FocusLast(since, QAccessible::Cell, ItemName(driver.Grid(), 0, 0), QAccessible::Table),
            why_);

        since = told_.size();
        driver.Press(Qt::Key_Tab);
        Settle();
        QVERIFY2(FocusLast(since, QAccessible::Cell, ItemName(driver.OptionsTable(), 0, 0),
                           QAccessible::Table),
                 why_);

        // The target's field is told before its text's selection, which a reader would
        // otherwise take for the focus, unannounced.
        since = told_.size();
        driver.Press(Qt::Key_T, Qt::AltModifier);
        Settle();
        const auto first =
            std::find_if(told_.begin() + static_cast<std::ptrdiff_t>(since), told_.end(),
                         [&driver](const Told& each) { return each.object == driver.Target(); });
        QVERIFY(first != told_.end());
        QCOMPARE(first->type, QAccessible::Focus);
        QVERIFY2(FocusLast(since, QAccessible::EditableText, QStringLiteral("Target cost")), why_);

        // Typing makes the list anew; the reader stays in the field.
        since = told_.size();
        driver.TypeHere(QStringLiteral("50"));
        Settle();
        QVERIFY2(FocusSince(since).empty(), Named(FocusSince(since)));

        // Into the list: its first change, after the list.
        since = told_.size();
        driver.Press(Qt::Key_Down);
        Settle();
        QVERIFY2(
            FocusLast(since, QAccessible::ListItem, driver.Listed().first(), QAccessible::List),
            why_);

        // A change made: the reader is on the new list's first change.
        driver.Press(Qt::Key_Down);
        since = told_.size();
        driver.Press(Qt::Key_Return);
        Settle();
        QVERIFY2(FocusLast(since, QAccessible::ListItem, driver.Listed().first()), why_);
        const QAccessible::Id onItem = FocusSince(since).back().id;

        // Undone: the list follows the figure in place, telling no focus that would cut off
        // the undo's confirmation; the item the reader is on reads as the change now there.
        since = told_.size();
        driver.Press(Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(driver.Listed(), driver.Expected(CostAmount{500'000}));
        Settle();
        QVERIFY2(FocusSince(since).empty(), Named(FocusSince(since)));
        QAccessibleInterface* item = QAccessible::accessibleInterface(onItem);
        QVERIFY(item != nullptr && item->isValid());
        QCOMPARE(item->text(QAccessible::Name), driver.Listed().first());

        // Closed: back in the cell the view was opened from.
        since = told_.size();
        driver.Press(Qt::Key_Escape);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&driver.window()));
        Settle();
        QVERIFY2(FocusLast(since, QAccessible::EditableText, QStringLiteral("Speed, click 1")),
                 why_);
    }
};

QTEST_MAIN(ReaderEventsTest)
#include "reader_events_test.moc"
