// Drives a calculator window the way a person does, through real key and mouse events, and
// reads back what the window shows.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "calculator_window.h"
#include "dial_cell_edit.h"
#include "figure_commands.h"
#include "figure_cost.h"
#include "object_names.h"

namespace figcalc::ui::testing_support {

namespace names = object_names;

// The window's widget names, in the window's order (and its tab order).
inline constexpr const char* kRows[] = {names::kSpeedCells, names::kAttackCells,
                                        names::kDefenseCells, names::kDamageCells};
inline constexpr const char* kOptionLists[] = {names::kFactionList, names::kRangeList,
                                               names::kCavalryList, names::kArrowsList,
                                               names::kArcList};
inline constexpr const char* kAbilityLists[] = {names::kSpeedAbilityList, names::kAttackAbilityList,
                                                names::kDefenseAbilityList,
                                                names::kDamageAbilityList};
// The option lists, then the ability lists.
inline constexpr const char* kLists[] = {names::kFactionList,       names::kRangeList,
                                         names::kCavalryList,       names::kArrowsList,
                                         names::kArcList,           names::kSpeedAbilityList,
                                         names::kAttackAbilityList, names::kDefenseAbilityList,
                                         names::kDamageAbilityList};

// What an input method sends: `committed` goes into the text, `preedit` waits for more keys.
inline void Commit(QWidget* target, const QString& committed, const QString& preedit = QString()) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(committed);
    QApplication::sendEvent(target, &event);
}

// One notch of the wheel over `target`: towards the user (to the next entry of a list) or away.
inline void TurnWheel(QWidget* target, bool towardsUser = true) {
    const QPointF centre = QRectF(target->rect()).center();
    QWheelEvent event(centre, target->mapToGlobal(centre), QPoint(),
                      QPoint(0, towardsUser ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The parts of the item views under `root` (viewports, headers, corner buttons) that a
// reader's bridge cannot place among their parent's children, by class name: each is asked
// where it sits when it sends the bridge an event.
inline QStringList UnplacedItemViewParts(const QWidget& root) {
    QStringList unplaced;
    for (QAbstractItemView* view : root.findChildren<QAbstractItemView*>()) {
        for (QWidget* part : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(part);
            QAccessibleInterface* parent = reader->parent();
            if (parent != nullptr && parent->indexOfChild(reader) < 0)
                unplaced.append(QLatin1String(part->metaObject()->className()));
        }
    }
    return unplaced;
}

// Another program's window, which takes the activation as a click on it would under a window
// manager.
class OtherProgram {
  public:
    OtherProgram() {
        window_.resize(100, 100);
        window_.show();
    }
    [[nodiscard]] bool TakeActivation() {
        window_.activateWindow();
        return QTest::qWaitForWindowActive(&window_);
    }

  private:
    QWidget window_;
};

// While it lives, answers with `button` the question a changed figure asks before it goes
// (closing the window, Open, Clear), each time it is asked, as a person clicks the answer once
// the question shows; and counts the questions.
class SaveQuestionAnswer : public QObject {
  public:
    explicit SaveQuestionAnswer(QMessageBox::StandardButton button) : button_(button) {
        qApp->installEventFilter(this);
    }
    int asked() const { return asked_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* question = qobject_cast<QMessageBox*>(watched);
        if (event->type() == QEvent::Show && question != nullptr &&
            question->objectName() == QLatin1String(FigureCommands::kSaveQuestionName)) {
            ++asked_;
            QPointer<QMessageBox> shown = question;
            QTimer::singleShot(0, this, [this, shown] {
                if (shown != nullptr) shown->button(button_)->click();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QMessageBox::StandardButton button_;
    int asked_ = 0;
};

class WindowDriver {
  public:
    WindowDriver() : window_(std::make_unique<frmFigCalc>()) {
        window_->ShowCentred();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    frmFigCalc& window() { return *window_; }

    // The window is active again, as after the user comes back to it from another program.
    [[nodiscard]] bool TakeBackActivation() {
        window_->activateWindow();
        return QTest::qWaitForWindowActive(window_.get());
    }

    template <typename Widget = QWidget>
    Widget* Find(const QString& name) const {
        auto* widget = window_->findChild<Widget*>(name);
        if (widget == nullptr) qFatal("no widget named %s", qPrintable(name));
        return widget;
    }
    QComboBox* List(const char* name) const { return Find<QComboBox>(QLatin1String(name)); }
    DialCellEdit* Cell(const char* row, int index) const {
        return Find<DialCellEdit>(QStringLiteral("%1(%2)").arg(QLatin1String(row)).arg(index));
    }
    QString Cost() const { return Find<QLabel>(QLatin1String(names::kCost))->text(); }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    QString FocusedName() const { return Focused() ? Focused()->objectName() : QString(); }

    // What the cost label must show for the figure the widgets hold now.
    std::string EngineCost() const { return FigureCostText(window_->CurrentFigure(), "."); }

    // When a popup (a list's drop-down, a context menu) closes, a desktop's window manager
    // gives the activation back to the window; the offscreen platform does not, so the
    // driver does it in its place.
    void ReactivateAfterPopup() {
        if (QApplication::activePopupWidget() != nullptr || window_->isActiveWindow()) return;
        window_->activateWindow();
        // Waited for as the widgets see it. The platform counts a menu the window opened as
        // part of the window, and calls the window active while the closed menu, kept for the
        // next time, still holds the activation.
        QVERIFY(QTest::qWaitFor([this] { return window_->isActiveWindow(); }));
    }

    // Keys go to whatever has the focus, as they do from a keyboard.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ReactivateAfterPopup();
        QTest::keyClick(Focused(), key, modifiers);
    }
    void Type(const QString& text) {
        ReactivateAfterPopup();
        for (QChar c : text)
            QTest::keyClick(Focused(), c.toLatin1());
    }
    void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
        ReactivateAfterPopup();
        QTest::mouseClick(widget, button, Qt::NoModifier, widget->rect().center());
    }

    // Enters a cell with the mouse and types its new value over the selected text.
    void Enter(const char* row, int index, const QString& value) {
        Click(Cell(row, index));
        Type(value);
    }
    // From the focused cell: Space to its row's list, then the arrow keys to `position`.
    void ChooseAbility(int position) {
        Press(Qt::Key_Space);
        auto* list = qobject_cast<QComboBox*>(Focused());
        QVERIFY(list != nullptr);
        while (list->currentIndex() < position)
            Press(Qt::Key_Down);
        while (list->currentIndex() > position)
            Press(Qt::Key_Up);
    }

    // The tooltip window showing now; null while none shows.
    static QWidget* ShownTooltip() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // The breakdown shown by Ctrl+Shift+B while the pointer rests where the breakdown then
    // appears (or, `underIt` false, outside the window), and what the desktop sends next: the
    // window is told that the pointer has left it, for the tooltip that came under it or for
    // wherever it went. Whether the breakdown still shows a moment after.
    bool BreakdownStaysAfterThePointerLeaves(bool underIt) {
        Press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QWidget* tip = ShownTooltip();
        if (tip == nullptr) return false;
        const QRect where = tip->geometry();
        Press(Qt::Key_Escape);
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return false;
        QCursor::setPos(underIt ? where.center()
                                : window_->frameGeometry().topLeft() - QPoint(5, 5));
        // The pointer's move arrives, and ends, before the key: then it rests.
        QCoreApplication::processEvents();
        Press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        if (!QToolTip::isVisible()) return false;
        QEvent left(QEvent::Leave);
        QApplication::sendEvent(window_->windowHandle(), &left);
        // The toolkit hides a tooltip 300 ms after the pointer left; a resting pointer asks
        // the widget under it for a tooltip of its own after 700 ms.
        QTest::qWait(1000);
        return QToolTip::isVisible();
    }

  private:
    std::unique_ptr<frmFigCalc> window_;
};

}  // namespace figcalc::ui::testing_support
