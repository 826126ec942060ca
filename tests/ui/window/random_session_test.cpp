// Long random sessions from fixed seeds: every kind of key, click, paste and choice a person
// can make, and after every event the checks of what must always hold. A failing session is
// shortened to the fewest events that still fail, and printed.
#include <string_view>

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <set>

#include "ability_colours.h"
#include "ability_list.h"
#include "reading_rule.h"
#include "window_driver.h"

using figcalc::ui::AbilityList;
using figcalc::ui::DialCellEdit;
using figcalc::ui::FigureCommands;
using figcalc::ui::testing_support::WindowDriver;

namespace {

using figcalc::ui::testing_support::kLists;
using figcalc::ui::testing_support::kRows;
const char* const kPanelParts[] = {"picAbout",     "shpBoarder",   "imgIcon",
                                   "lblName",      "lblVersion",   "Shape2",
                                   "lblQuillmoss", "imgEmbervale", "lblWeb"};

enum class Kind {
    Key,            // a key that types nothing: key
    Type,           // a typed character: key, modifiers, text
    Paste,          // Shift+Insert with text on the clipboard
    ClickCell,      // row, index
    MenuOnCell,     // row, index: the right button, which opens the cell's context menu
    ClickList,      // list (opens it, or closes the open one)
    ChooseByMouse,  // list, position: opens the list and clicks an entry
    ClickButton,    // 0 Clear, 1 About
    PressPanel,     // part, button
    Commit,         // text: what an input method commits to the focused widget
    Wheel,          // list, direction: one notch of the wheel over a list
    SwitchWindow,   // another program takes the activation, then gives it back
};

struct Event {
    Kind kind;
    int a = 0;
    int b = 0;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

    QString Describe() const {
        switch (kind) {
            case Kind::Key:
                return QStringLiteral("key %1").arg(QKeySequence(a).toString());
            case Kind::Type: {
                QString shown;
                for (QChar c : text)
                    shown += c.isPrint()
                                 ? QString(c)
                                 : QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
                return QStringLiteral("type '%1'%2")
                    .arg(shown, modifiers ? QStringLiteral(" with modifiers") : QString());
            }
            case Kind::Paste:
                return QStringLiteral("paste '%1'").arg(text.left(40));
            case Kind::ClickCell:
                return QStringLiteral("click %1(%2)").arg(kRows[a]).arg(b);
            case Kind::MenuOnCell:
                return QStringLiteral("right-click %1(%2)").arg(kRows[a]).arg(b);
            case Kind::ClickList:
                return QStringLiteral("click %1").arg(kLists[a]);
            case Kind::ChooseByMouse:
                return QStringLiteral("choose entry %2 of %1 with the mouse").arg(kLists[a]).arg(b);
            case Kind::ClickButton:
                return a == 0 ? QStringLiteral("click Clear") : QStringLiteral("click About");
            case Kind::PressPanel:
                return QStringLiteral("press button %2 on %1").arg(kPanelParts[a]).arg(b);
            case Kind::Commit:
                return QStringLiteral("input method commits '%1'").arg(text);
            case Kind::Wheel:
                return QStringLiteral("wheel %1 over %2").arg(b ? "up" : "down", kLists[a]);
            case Kind::SwitchWindow:
                return QStringLiteral("switch to another window and back");
        }
        return {};
    }
};

// Which typed keys and input-method commits may change a cell, stated here rather than asked
// of the cell, so that a fault in its filter fails the session: ASCII digits, and the desktop's
// keys that edit a text (cut, paste, undo, redo, delete a word). Any other typed character,
// control characters included, leaves the cell as it was.
bool OnlyAsciiDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool TypedKeyMayChangeCell(const Event& event) {
    if (event.text.size() == 1 && OnlyAsciiDigits(event.text)) return true;
    const QKeySequence pressed(QKeyCombination(event.modifiers, static_cast<Qt::Key>(event.a)));
    for (QKeySequence::StandardKey editing :
         {QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord}) {
        if (QKeySequence::keyBindings(editing).contains(pressed)) return true;
    }
    return false;
}

Event Make(Kind kind, int a = 0, int b = 0, QString text = {},
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return Event{kind, a, b, std::move(text), modifiers};
}

using Session = std::vector<Event>;

Session RandomSession(unsigned seed, int length) {
    std::mt19937 random(seed);
    const auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    const QString pastes[] = {"12",
                              "007",
                              "-5",
                              " 1 2 ",
                              "1.5",
                              "1e3",
                              "1e309",
                              "abc",
                              "1,5",
                              QString(17, '9'),
                              QString(400, '9'),
                              "",
                              "4.9e-324",
                              "\t3\n"};
    const Qt::Key keys[] = {Qt::Key_Tab,      Qt::Key_Backtab, Qt::Key_Backspace, Qt::Key_Delete,
                            Qt::Key_Space,    Qt::Key_Left,    Qt::Key_Right,     Qt::Key_Home,
                            Qt::Key_End,      Qt::Key_Up,      Qt::Key_Down,      Qt::Key_PageUp,
                            Qt::Key_PageDown, Qt::Key_Return,  Qt::Key_Escape};
    const QString commits[] = {"7",
                               "42",
                               QString::fromUtf8("\u2074"),
                               QString::fromUtf8("\u00e9"),
                               "^",
                               QString::fromUtf8("\u0663"),
                               "1a"};
    Session session;
    for (int i = 0; i < length; ++i) {
        const int roll = pick(106);
        Event event = Make(Kind::Key);
        if (roll < 30) {  // digits most of all, as a person types them
            const char digit = static_cast<char>('0' + pick(10));
            event = Make(Kind::Type, Qt::Key_0 + (digit - '0'), 0, QString(QChar(digit)));
        } else if (roll < 42) {  // any other character: letters, punctuation, controls, non-ASCII
            const int sort = pick(4);
            if (sort == 0) {
                const char c = static_cast<char>(0x21 + pick(0x5e));
                event = Make(Kind::Type, QChar(c).toUpper().unicode(), 0, QString(QChar(c)));
            } else if (sort == 1) {
                // Not Q or W: Ctrl+Q and Ctrl+W close the window, which would end the session.
                constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPRSTUVXYZ";
                const int letter =
                    kLetters[static_cast<std::size_t>(pick(static_cast<int>(kLetters.size())))] -
                    'A';
                event = Make(Kind::Type, Qt::Key_A + letter, 0, QString(QChar(1 + letter)),
                             Qt::ControlModifier);
            } else if (sort == 2) {
                const char16_t others[] = {u'\u00e9', u'\u0663', u'\u00bd',
                                           u'\u20ac', u'\u00b0', u'\uff11'};
                event = Make(Kind::Type, Qt::Key_unknown, 0, QString(QChar(others[pick(6)])));
            } else {
                event = Make(Kind::Type, Qt::Key_Space, 0, QStringLiteral(" "));
            }
        } else if (roll < 62) {
            event = Make(Kind::Key, keys[pick(std::size(keys))]);
        } else if (roll < 65) {
            event = Make(Kind::Paste, 0, 0, pastes[pick(std::size(pastes))]);
        } else if (roll < 80) {
            event = Make(Kind::ClickCell, pick(4), pick(12));
        } else if (roll < 82) {
            event = Make(Kind::MenuOnCell, pick(4), pick(12));
        } else if (roll < 88) {
            event = Make(Kind::ClickList, pick(9));
        } else if (roll < 94) {
            const int list = pick(9);
            event = Make(Kind::ChooseByMouse, list, pick(list < 5 ? 3 : 11));
        } else if (roll < 97) {
            event = Make(Kind::ClickButton, pick(2));
        } else if (roll < 100) {
            event = Make(Kind::PressPanel, pick(std::size(kPanelParts)), pick(3));
        } else if (roll < 102) {
            event = Make(Kind::Commit, 0, 0, commits[pick(std::size(commits))]);
        } else if (roll < 104) {
            event = Make(Kind::Wheel, pick(9), pick(2));
        } else {
            event = Make(Kind::SwitchWindow);
        }
        session.push_back(event);
    }
    return session;
}

class SessionPlayer {
  public:
    // What the last session reached, to show that it did exercise the window.
    struct Reach {
        std::set<QString> costs;
        int marksSeen = 0;
        int panelShown = 0;
    };
    const Reach& reach() const { return reach_; }

    // Plays the events on a fresh window; empty when every check held after every event,
    // else what failed, and after which event.
    QString Play(const Session& session) {
        WindowDriver driver;
        driver_ = &driver;
        reach_ = {};
        // A typed Ctrl+letter may be a command that opens a dialog (Ctrl+O, Ctrl+S): the user
        // cancels it, as one does a dialog opened by a slip, and the session goes on. The
        // question before a changed figure goes (a Clear of a figure never saved) is answered
        // by letting it go, so that Clear clears.
        QTimer dialogCloser;
        dialogCloser.setInterval(10);
        QObject::connect(&dialogCloser, &QTimer::timeout, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* question = qobject_cast<QMessageBox*>(dialog);
            if (question != nullptr &&
                question->objectName() == QLatin1String(FigureCommands::kSaveQuestionName)) {
                question->button(QMessageBox::Discard)->click();
            } else if (dialog != nullptr) {
                dialog->reject();
            }
        });
        dialogCloser.start();
        for (std::size_t i = 0; i < session.size(); ++i) {
            const QString failure = Step(session[i]);
            driver.ReactivateAfterPopup();
            Record();
            if (!failure.isEmpty()) {
                driver_ = nullptr;
                return QStringLiteral("after event %1 (%2): %3")
                    .arg(i + 1)
                    .arg(session[i].Describe(), failure);
            }
        }
        driver_ = nullptr;
        return {};
    }

  private:
    void Record() {
        reach_.costs.insert(driver_->Cost());
        if (driver_->Find<QWidget>(QStringLiteral("picAbout"))->isVisible()) ++reach_.panelShown;
        for (const char* row : kRows) {
            for (int index = 0; index < 12; ++index) {
                if (driver_->Cell(row, index)->codeText() != "0") ++reach_.marksSeen;
            }
        }
    }

    QWidget* KeyTarget() const {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return driver_->Focused() ? driver_->Focused() : &driver_->window();
    }

    // A click as the mouse makes it: to the window under the pointer, which closes an open
    // popup first when the click is outside it.
    static void ClickAt(QWidget* widget, Qt::MouseButton button = Qt::LeftButton,
                        QPoint at = {-1, -1}) {
        const QPoint local = at.x() < 0 ? widget->rect().center() : at;
        QWidget* top = widget->window();
        QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, widget->mapTo(top, local));
    }

    QString Step(const Event& event) {
        QWidget* focusBefore = driver_->Focused();
        auto* cellBefore = qobject_cast<DialCellEdit*>(focusBefore);
        const QString textBefore = cellBefore ? cellBefore->text() : QString();
        const int cursorBefore = cellBefore ? cellBefore->cursorPosition() : 0;
        const QString selectionBefore = cellBefore ? cellBefore->selectedText() : QString();
        const bool popupOpen = QApplication::activePopupWidget() != nullptr;
        QComboBox* wheeled = event.kind == Kind::Wheel ? driver_->List(kLists[event.a]) : nullptr;
        const int positionBefore = wheeled ? wheeled->currentIndex() : 0;

        switch (event.kind) {
            case Kind::Key:
                QTest::keyClick(KeyTarget(), Qt::Key(event.a));
                break;
            case Kind::Type:
                QTest::sendKeyEvent(QTest::Click, KeyTarget(), Qt::Key(event.a), event.text,
                                    event.modifiers);
                break;
            case Kind::Paste:
                QGuiApplication::clipboard()->setText(event.text);
                QTest::keyClick(KeyTarget(), Qt::Key_Insert, Qt::ShiftModifier);
                break;
            case Kind::ClickCell:
                ClickAt(driver_->Cell(kRows[event.a], event.b));
                break;
            case Kind::MenuOnCell:
                ClickAt(driver_->Cell(kRows[event.a], event.b), Qt::RightButton);
                break;
            case Kind::ClickList:
                ClickAt(driver_->List(kLists[event.a]));
                break;
            case Kind::ChooseByMouse: {
                QComboBox* list = driver_->List(kLists[event.a]);
                ClickAt(list);
                if (list->view()->isVisible() && event.b < list->count()) {
                    QAbstractItemView* view = list->view();
                    const QRect item = view->visualRect(list->model()->index(event.b, 0));
                    ClickAt(view->viewport(), Qt::LeftButton, item.center());
                }
                break;
            }
            case Kind::ClickButton:
                ClickAt(driver_->Find<QPushButton>(event.a == 0 ? QStringLiteral("cmdReset")
                                                                : QStringLiteral("cmdAbout")));
                break;
            case Kind::Commit: {
                figcalc::ui::testing_support::Commit(KeyTarget(), event.text);
                break;
            }
            case Kind::Wheel: {
                if (popupOpen) break;
                figcalc::ui::testing_support::TurnWheel(wheeled, event.b == 0);
                break;
            }
            case Kind::SwitchWindow:
                if (popupOpen) break;
                if (!otherProgram_.TakeActivation()) return "no other window";
                if (!driver_->TakeBackActivation()) return "no window return";
                break;
            case Kind::PressPanel: {
                QWidget* part = driver_->Find<QWidget>(QLatin1String(kPanelParts[event.a]));
                if (part->isVisible()) {
                    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton,
                                                       Qt::MiddleButton};
                    ClickAt(part, buttons[event.b], QPoint(1, 1));
                }
                break;
            }
        }

        if (event.kind == Kind::Commit && cellBefore != nullptr && !popupOpen &&
            !OnlyAsciiDigits(event.text) && cellBefore->text() != textBefore) {
            return QStringLiteral("a committed non-digit changed %1").arg(cellBefore->objectName());
        }
        if (wheeled != nullptr && wheeled != focusBefore && !popupOpen &&
            (wheeled->currentIndex() != positionBefore || driver_->Focused() != focusBefore)) {
            return QStringLiteral("the wheel turned %1 without its having the focus")
                .arg(wheeled->objectName());
        }
        if (event.kind == Kind::SwitchWindow && cellBefore != nullptr && !popupOpen &&
            (driver_->Focused() != cellBefore || cellBefore->text() != textBefore ||
             cellBefore->cursorPosition() != cursorBefore ||
             cellBefore->selectedText() != selectionBefore)) {
            return QStringLiteral("%1 changed over a window switch").arg(cellBefore->objectName());
        }
        if (event.kind == Kind::Type && cellBefore != nullptr && !popupOpen) {
            const bool refilled = textBefore.isEmpty() && cellBefore->text() == "0" &&
                                  driver_->Focused() != cellBefore;
            if (!TypedKeyMayChangeCell(event) && cellBefore->text() != textBefore && !refilled) {
                return QStringLiteral("a typed non-digit changed %1 from '%2' to '%3'")
                    .arg(cellBefore->objectName(), textBefore.left(20),
                         cellBefore->text().left(20));
            }
        }
        return CheckInvariants();
    }

    QString CheckInvariants() const {
        const QString shown = driver_->Cost();
        const QString expected = QString::fromStdString(figcalc::FigureCostText(
            driver_->window().CurrentFigure(), QLocale().decimalPoint().toStdString()));
        if (shown != expected)
            return QStringLiteral("the cost shows %1, the figure costs %2").arg(shown, expected);
        // The cells keep what they read of their texts; a kept reading that missed a change
        // of its text shows here even where it would not change a cent.
        const figcalc::FigureReading fresh(driver_->window().CurrentFigure());
        const figcalc::FigureReading kept = driver_->window().CurrentReading();
        if (fresh.Failed() != kept.Failed() ||
            (!fresh.Failed() && std::bit_cast<std::uint64_t>(figcalc::RawTotal(fresh)) !=
                                    std::bit_cast<std::uint64_t>(figcalc::RawTotal(kept)))) {
            return QStringLiteral("a cell's kept reading is not what its texts read now");
        }

        for (int row = 0; row < 4; ++row) {
            for (int index = 0; index < 12; ++index) {
                const DialCellEdit* cell = driver_->Cell(kRows[row], index);
                const std::optional<double> code = figcalc::ReadNumber(cell->codeText());
                const std::optional<figcalc::ui::CellColours> colours =
                    code ? figcalc::ui::AbilityColours(static_cast<figcalc::StatRow>(row),
                                                       static_cast<int>(*code))
                         : std::nullopt;
                if (!colours) {
                    return QStringLiteral("%1 holds the code text '%2'")
                        .arg(cell->objectName())
                        .arg(cell->codeText().c_str());
                }
                if (cell->palette().color(QPalette::Base) != colours->back ||
                    cell->palette().color(QPalette::Text) != colours->fore ||
                    cell->isBold() != (*code > 0)) {
                    return QStringLiteral("%1 does not show its code %2")
                        .arg(cell->objectName())
                        .arg(*code);
                }
            }
        }

        const AbilityList* enabled = nullptr;
        int enabledRow = -1;
        for (int row = 0; row < 4; ++row) {
            auto* list = driver_->Find<AbilityList>(QLatin1String(kLists[5 + row]));
            if (!list->isEnabled()) continue;
            if (enabled != nullptr) return QStringLiteral("two special-ability lists are enabled");
            enabled = list;
            enabledRow = row;
        }
        if (auto* cell = qobject_cast<DialCellEdit*>(driver_->Focused())) {
            const QString target =
                enabled ? QStringLiteral("%1(%2)").arg(kRows[enabledRow]).arg(enabled->targetCell())
                        : QString();
            if (target != cell->objectName()) {
                QString states;
                for (int row = 0; row < 4; ++row) {
                    auto* l = driver_->Find<AbilityList>(QLatin1String(kLists[5 + row]));
                    states += QStringLiteral(" %1:%2/%3")
                                  .arg(l->objectName())
                                  .arg(l->isEnabled())
                                  .arg(l->testAttribute(Qt::WA_Disabled));
                }
                QWidget* popup = QApplication::activePopupWidget();
                return QStringLiteral(
                           "%1 has the focus, but the armed list serves '%2' [%3] popup %4 active "
                           "%5")
                    .arg(cell->objectName(), target, states,
                         popup ? popup->metaObject()->className() : "-")
                    .arg(driver_->window().isActiveWindow());
            }
        }
        return {};
    }

    WindowDriver* driver_ = nullptr;
    // Another program's window, which takes the activation for a moment.
    figcalc::ui::testing_support::OtherProgram otherProgram_;
    Reach reach_;
};

// The fewest events of a failing session that still fail: chunks of it are left out for as
// long as what is left still fails (a bounded number of replays).
Session Shorten(Session session, SessionPlayer& player) {
    std::size_t chunks = 2;
    int replays = 0;
    while (session.size() >= 2 && replays < 400) {
        const std::size_t chunk = (session.size() + chunks - 1) / chunks;
        bool shortened = false;
        for (std::size_t start = 0; start < session.size() && replays < 400; start += chunk) {
            Session candidate(session.begin(), session.begin() + static_cast<long>(start));
            candidate.insert(
                candidate.end(),
                session.begin() + static_cast<long>(std::min(start + chunk, session.size())),
                session.end());
            ++replays;
            if (!player.Play(candidate).isEmpty()) {
                session = std::move(candidate);
                chunks = std::max<std::size_t>(chunks - 1, 2);
                shortened = true;
                break;
            }
        }
        if (shortened) continue;
        if (chunk == 1) break;
        chunks = std::min(chunks * 2, session.size());
    }
    return session;
}

}  // namespace

class RandomSessionTest : public QObject {
    Q_OBJECT

  private slots:
    void sessionsKeepEverythingTrue_data() {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {1u, 7u, 424242u, 20261222u, 31337u, 99u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }

    void sessionsKeepEverythingTrue() {
        QFETCH(unsigned, seed);
        const Session session = RandomSession(seed, 3000);
        SessionPlayer player;
        const QString failure = player.Play(session);
        if (failure.isEmpty()) {
            qInfo("seed %u: %zu different costs, %d marks, panel shown after %d events", seed,
                  player.reach().costs.size(), player.reach().marksSeen, player.reach().panelShown);
            // A session that never got anywhere would prove nothing.
            QVERIFY2(player.reach().costs.size() >= 20, "too few different costs were shown");
            QVERIFY2(player.reach().marksSeen > 0, "no cell was ever marked");
            QVERIFY2(player.reach().panelShown > 0, "the about panel was never shown");
            return;
        }

        const Session shortest = Shorten(session, player);
        QString report = QStringLiteral("seed %1 fails %2\nshortest failing session (%3 events):\n")
                             .arg(seed)
                             .arg(failure)
                             .arg(shortest.size());
        for (std::size_t i = 0; i < shortest.size(); ++i) {
            report += QStringLiteral("  %1. %2\n").arg(i + 1).arg(shortest[i].Describe());
        }
        report += QStringLiteral("  -> %1").arg(player.Play(shortest));
        QFAIL(qPrintable(report));
    }
};

QTEST_MAIN(RandomSessionTest)
#include "random_session_test.moc"
