// A cell edits, scrolls and is drawn as the desktop's line edits are: random sessions of every
// key and click a cell takes, played on a cell and on the toolkit's own line edit set up as the
// cells once were, must leave the same text, cursor and selection after every event; the two
// draw the same pixels, show the same frames on screen as the cursor blinks, and answer a
// screen reader alike. Then what only the cell does: undo steps, and long texts.
#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <functional>
#include <limits>
#include <random>

#include "dial_cell_edit.h"
#include "window_accessibility.h"
#include "window_fonts.h"

using figcalc::ui::DialCellEdit;

namespace {

struct Input {
    enum Kind { Key, Paste, Click, DoubleClick } kind = Key;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;  // the key's text, or what is pasted
    int x = 0;     // where a click lands
};

QString Describe(const Input& input) {
    switch (input.kind) {
        case Input::Key:
            return QStringLiteral("key %1 '%2'")
                .arg(QKeySequence(input.key | input.modifiers).toString(), input.text);
        case Input::Paste:
            return QStringLiteral("paste '%1'").arg(input.text);
        case Input::Click:
            return QStringLiteral("click at %1%2")
                .arg(input.x)
                .arg(input.modifiers ? QStringLiteral(" with Shift") : QString());
        case Input::DoubleClick:
            return QStringLiteral("double click at %1").arg(input.x);
    }
    return {};
}

std::vector<Input> RandomInputs(unsigned seed, int count, int width) {
    std::mt19937 random(seed);
    const auto pick = [&random](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    };
    const QString pastes[] = {"12", " 1 2 ", "1.5e3", "ab-cd", "x,y;z", "3\t4", "a\u0301b",
                              "\U0001F600", "(9)", "", "  ", QString(70, '7'),
                              "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9",
                              // Read right to left from their first strong character on.
                              QString::fromUtf8("12 אב 34"), QString::fromUtf8("مرحبا 123 عالم"),
                              QString::fromUtf8("א12"), QString::fromUtf8("ab גדה 5"),
                              // Drawn as a space, and a word's end.
                              QString::fromUtf8("1\uFFFC2")};
    const Qt::Key moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
    std::vector<Input> inputs;
    for (int i = 0; i < count; ++i) {
        const int roll = pick(100);
        Input input;
        if (roll < 25) {
            const int digit = pick(10);
            input.key = Qt::Key(Qt::Key_0 + digit);
            input.text = QString(QChar(u'0' + digit));
        } else if (roll < 55) {
            input.key = moves[pick(4)];
            const int modifiers = pick(4);
            if (modifiers & 1) input.modifiers |= Qt::ShiftModifier;
            if (modifiers & 2 && (input.key == Qt::Key_Left || input.key == Qt::Key_Right))
                input.modifiers |= Qt::ControlModifier;
        } else if (roll < 65) {
            input.key = pick(2) ? Qt::Key_Backspace : Qt::Key_Delete;
            if (pick(4) == 0) input.modifiers = Qt::ControlModifier;
        } else if (roll < 68) {
            input.key = Qt::Key_A;
            input.modifiers = Qt::ControlModifier;
        } else if (roll < 72) {
            input.key = pick(2) ? Qt::Key_X : Qt::Key_C;
            input.modifiers = Qt::ControlModifier;
        } else if (roll < 80) {
            input.kind = Input::Paste;
            input.text = pastes[pick(std::size(pastes))];
        } else if (roll < 92) {
            input.kind = Input::Click;
            input.x = pick(width);
            if (pick(4) == 0) input.modifiers = Qt::ShiftModifier;
        } else {
            input.kind = Input::DoubleClick;
            input.x = pick(width);
        }
        inputs.push_back(input);
    }
    return inputs;
}

struct EditState {
    QString text;
    int cursor;
    int selectionStart;
    QString selected;
    bool accepted;
    bool operator==(const EditState&) const = default;
};

// Plays one input on a widget that has the focus, and notes the state after it.
template <typename Edit>
EditState Play(Edit* edit, const Input& input) {
    bool accepted = true;
    const QPoint at(input.x, edit->height() / 2);
    switch (input.kind) {
        case Input::Key: {
            QKeyEvent press(QEvent::KeyPress, input.key, input.modifiers, input.text);
            QApplication::sendEvent(edit, &press);
            accepted = press.isAccepted();
            QKeyEvent release(QEvent::KeyRelease, input.key, input.modifiers, input.text);
            QApplication::sendEvent(edit, &release);
            break;
        }
        case Input::Paste:
            QGuiApplication::clipboard()->setText(input.text);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case Input::Click:
            QTest::mouseClick(edit, Qt::LeftButton, input.modifiers, at);
            break;
        case Input::DoubleClick:
            QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, at);
            break;
    }
    // A screen reader hears of the change and asks where the cursor stands before the line is
    // drawn again; asking must move nothing.
    QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(edit)->textInterface();
    if (reader == nullptr) qFatal("no screen-reader view of the text");
    reader->characterRect(edit->cursorPosition());
    // Drawn after every input, as on a screen: the line edit scrolls only when drawn.
    edit->repaint();
    return {edit->text(), edit->cursorPosition(), edit->selectionStart(), edit->selectedText(),
            accepted};
}

QLineEdit* AsTheCellsWere(QLineEdit* edit);

// A window holding one widget the size of a cell, or wider, in the window's font.
template <typename Edit>
struct Shown {
    QWidget window;
    Edit* edit = new Edit(&window);

    Shown(QSize size, const QString& text) {
        window.setFont(figcalc::ui::WindowFont(8.25, false));
        window.resize(size + QSize(20, 20));
        edit->setGeometry(QRect(QPoint(10, 10), size));
        if constexpr (std::is_same_v<Edit, QLineEdit>) AsTheCellsWere(edit);
        edit->setText(text);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) qFatal("no active window");
        edit->setFocus();
    }
};

// The line edit as the cells were set up on it.
QLineEdit* AsTheCellsWere(QLineEdit* edit) {
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setTextMargins(0, 0, 0, 0);
    QPalette colours = edit->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, Qt::white);
        colours.setColor(group, QPalette::Text, Qt::black);
    }
    edit->setPalette(colours);
    // A cell the user is not in shows its text from the start.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        if (!edit->hasFocus()) edit->setCursorPosition(0);
    });
    return edit;
}

QImage Drawn(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The cursor's blinks, delivered at once: the timer the line edit (or one of its parts) runs
// at half the desktop's flash time is found and its event sent. The flash time is made long
// meanwhile, so that no blink of the clock's comes between.
class Blinks {
  public:
    Blinks() : flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
        QGuiApplication::styleHints()->setCursorFlashTime(kLongFlash);
    }
    ~Blinks() { QGuiApplication::styleHints()->setCursorFlashTime(flashTime_); }
    Blinks(const Blinks&) = delete;
    Blinks& operator=(const Blinks&) = delete;

    static void Blink(QWidget* edit) {
        QList<QObject*> parts = edit->findChildren<QObject*>();
        parts.prepend(edit);
        for (QObject* part : parts) {
            for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(part)) {
                if (timer.interval != kLongFlash / 2) continue;
                QTimerEvent blink(timer.timerId);
                QCoreApplication::sendEvent(part, &blink);
                return;
            }
        }
        qFatal("no blinking cursor");
    }

  private:
    static constexpr int kLongFlash = 3'600'000;
    int flashTime_;
};

// What the window holding a widget last put on the screen.
QImage OnScreen(QWidget* window) {
    QCoreApplication::processEvents();
    return window->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Where the line edit's word and sentence answers never return: its boundary finder walks off
// the text at the text's end, and at its start when no unit begins there (a blank, a sign, a
// bracket, a line feed).
enum class Hang { No, AtTheStart, AtTheEnd };
Hang LineEditHangs(const QString& text, QAccessible::TextBoundaryType boundary, int offset) {
    const bool found =
        boundary == QAccessible::WordBoundary || boundary == QAccessible::SentenceBoundary;
    if (!found || text.isEmpty()) return Hang::No;
    if (offset == -1 || offset == text.size()) return Hang::AtTheEnd;
    if (offset != 0) return Hang::No;
    const QTextBoundaryFinder finder(boundary == QAccessible::WordBoundary
                                         ? QTextBoundaryFinder::Word
                                         : QTextBoundaryFinder::Sentence,
                                     text);
    const bool edge = (finder.boundaryReasons() &
                       (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
    return edge ? Hang::No : Hang::AtTheStart;
}

}  // namespace

class CellEditingTest : public QObject {
    Q_OBJECT

  private slots:
    void editsAsTheDesktopsLineEdits_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("start");
        QTest::newRow("cell") << 21 << "0";
        QTest::newRow("wide") << 160 << "123";
        QTest::newRow("cell, long text") << 21 << QString(150, '5');
        QTest::newRow("wide, long text") << 160 << "12 45.7-9 " + QString(120, '8');
    }
    void editsAsTheDesktopsLineEdits() {
        QFETCH(int, width);
        QFETCH(QString, start);
        figcalc::ui::InstallWindowAccessibility();
        for (unsigned seed = 1; seed <= 16; ++seed) {
            const std::vector<Input> inputs = RandomInputs(seed, 120, width);
            Shown<QLineEdit> reference(QSize(width, 21), start);
            std::vector<EditState> expected;
            for (const Input& input : inputs)
                expected.push_back(Play(reference.edit, input));
            Shown<DialCellEdit> cell(QSize(width, 21), start);
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                const EditState actual = Play(cell.edit, inputs[i]);
                if (actual == expected[i]) continue;
                // A cell lays out only the part of a long text around what it shows, so its
                // pixels may round apart from the line edit's by one: a click there may land
                // one character off. The two are then set alike again.
                const bool mouse =
                    inputs[i].kind == Input::Click || inputs[i].kind == Input::DoubleClick;
                if (mouse && actual.text == expected[i].text && actual.text.size() > 32 + width &&
                    std::abs(actual.cursor - expected[i].cursor) <= 1) {
                    const int anchor =
                        expected[i].selected.isEmpty() ? expected[i].cursor
                        : expected[i].cursor == expected[i].selectionStart
                            ? expected[i].selectionStart + expected[i].selected.size()
                            : expected[i].selectionStart;
                    cell.edit->setSelection(anchor, expected[i].cursor - anchor);
                    continue;
                }
                QString trace;
                for (std::size_t k = i >= 8 ? i - 8 : 0; k < i; ++k)
                    trace += QStringLiteral("\n  %1: %2 -> '%3' at %4 selecting '%5'")
                                 .arg(k + 1)
                                 .arg(Describe(inputs[k]), expected[k].text.left(30))
                                 .arg(expected[k].cursor)
                                 .arg(expected[k].selected.left(30));
                QFAIL(qPrintable(QStringLiteral("seed %1, after input %2 (%3): cell '%4' at %5 "
                                                "selecting '%6' accepted %7, line edit '%8' at %9 "
                                                "selecting '%10' accepted %11; before:%12")
                                     .arg(seed)
                                     .arg(i + 1)
                                     .arg(Describe(inputs[i]))
                                     .arg(actual.text.left(40))
                                     .arg(actual.cursor)
                                     .arg(actual.selected.left(40))
                                     .arg(actual.accepted)
                                     .arg(expected[i].text.left(40))
                                     .arg(expected[i].cursor)
                                     .arg(expected[i].selected.left(40))
                                     .arg(expected[i].accepted)
                                     .arg(trace)));
            }
        }
    }

    // Frame, colours, bold, centring, scrolling, selection and cursor, pixel for pixel.
    void drawsAsTheDesktopsLineEdits_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("state");
        const QString texts[] = {"0", "12", "1234567", QString(40, '9'), "1 2.5",
                                 // Right to left, and their scrolling.
                                 QString::fromUtf8("12 אב 34"), QString::fromUtf8("مرحبا 123 عالم"),
                                 QString::fromUtf8("א12"),
                                 // Taller than the font, or drawn as a space.
                                 QString::fromUtf8("1\U0001F6002"),
                                 QString::fromUtf8("a\u0301\u0302\u0303b"),
                                 QString::fromUtf8("1\u200B2"), QString::fromUtf8("1\uFFFC2")};
        for (int width : {21, 60}) {
            for (const QString& text : texts) {
                for (const char* state : {"left", "selected", "at the end", "marked", "moved"}) {
                    QTest::addRow("%d px, '%s', %s", width, qPrintable(text.left(8)), state)
                        << width << text << QString::fromLatin1(state);
                }
            }
        }
    }
    void drawsAsTheDesktopsLineEdits() {
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(QString, state);
        const auto prepare = [&](auto* edit) {
            if (state == "left") {
                edit->clearFocus();
                edit->setCursorPosition(0);
            } else if (state == "selected") {
                edit->selectAll();
            } else if (state == "at the end") {
                edit->end(false);
            } else if (state == "moved") {
                edit->end(false);
                edit->repaint();
                for (int i = 0; i < 3; ++i) {
                    QTest::keyClick(edit, Qt::Key_Left);
                    edit->repaint();
                }
                QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
            } else {  // a marked cell: its colours and bold
                QPalette colours = edit->palette();
                for (QPalette::ColorGroup group :
                     {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                    colours.setColor(group, QPalette::Base, QColor(0x80, 0, 0));
                    colours.setColor(group, QPalette::Text, Qt::white);
                }
                edit->setPalette(colours);
                QFont bold = edit->font();
                bold.setBold(true);
                edit->setFont(bold);
                edit->clearFocus();
                edit->setCursorPosition(0);
            }
        };
        // Each is drawn while its window is the active one.
        QImage expected;
        {
            Shown<QLineEdit> reference(QSize(width, 21), text);
            prepare(reference.edit);
            expected = Drawn(reference.edit);
        }
        Shown<DialCellEdit> cell(QSize(width, 21), text);
        prepare(cell.edit);
        const QImage actual = Drawn(cell.edit);
        if (actual != expected) {
            // Kept for a person to compare, in a folder of this run's own.
            QTemporaryDir pictures(QDir::tempPath() + QStringLiteral("/cell-drawing-XXXXXX"));
            pictures.setAutoRemove(false);
            expected.save(pictures.filePath(QStringLiteral("expected.png")));
            actual.save(pictures.filePath(QStringLiteral("actual.png")));
            qInfo("The line edit's and the cell's drawings are in %s", qPrintable(pictures.path()));
        }
        QCOMPARE(actual, expected);
    }

    // What the screen shows after a paste, and after each of the cursor's next two blinks, is
    // the line edit's: its view may scroll on by a pixel or two at the paint after a paste
    // read right to left, and a screen reader's question in between moves nothing.
    void showsAPasteAsTheDesktopsLineEdits_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("pasted");
        QTest::newRow("over a selected 0") << 21 << "0" << QString::fromUtf8("א12");
        QTest::newRow("into an empty cell") << 21 << "" << QString::fromUtf8("א12");
        QTest::newRow("mixed, at the start") << 21 << "0" << QString::fromUtf8("12 אב 34");
        QTest::newRow("wide") << 60 << "0" << QString::fromUtf8("مرحبا 123 عالم");
        QTest::newRow("digits") << 21 << "0" << QString(40, '9');
    }
    void showsAPasteAsTheDesktopsLineEdits() {
        QFETCH(int, width);
        QFETCH(QString, start);
        QFETCH(QString, pasted);
        figcalc::ui::InstallWindowAccessibility();
        const Blinks blinks;
        const auto frames = [&](auto& shown) {
            shown.edit->selectAll();  // as on entering a cell
            OnScreen(&shown.window);
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(shown.edit, Qt::Key_V, Qt::ControlModifier);
            QAccessible::queryAccessibleInterface(shown.edit)->textInterface()->characterRect(0);
            QList<QImage> seen{OnScreen(&shown.window)};
            for (int blink = 0; blink < 2; ++blink) {
                Blinks::Blink(shown.edit);
                seen << OnScreen(&shown.window);
            }
            return seen;
        };
        QList<QImage> expected;
        {
            Shown<QLineEdit> reference(QSize(width, 21), start);
            expected = frames(reference);
        }
        Shown<DialCellEdit> cell(QSize(width, 21), start);
        const QList<QImage> actual = frames(cell);
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype k = 0; k < actual.size(); ++k)
            QVERIFY2(actual[k] == expected[k], qPrintable(QStringLiteral("frame %1").arg(k)));
    }

    // Typed characters undo together, so do erased ones; a paste is a step of its own; undoing
    // a replacement brings the replaced selection back.
    void undoesAndRedoesInSteps() {
        Shown<DialCellEdit> shown(QSize(21, 21), QStringLiteral("5"));
        DialCellEdit* cell = shown.edit;
        cell->end(false);
        struct Step {
            std::function<void()> act;
            const char* text;
            const char* selected;
        };
        const auto keys = [cell](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            return [cell, key, modifiers] { QTest::keyClick(cell, key, modifiers); };
        };
        const auto type = [cell](const char* text) {
            return [cell, text] { QTest::keyClicks(cell, QLatin1String(text)); };
        };
        const auto undo = keys(Qt::Key_Z, Qt::ControlModifier);
        const auto redo = keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        const Step steps[] = {
            {type("123"), "5123", ""},
            {keys(Qt::Key_Backspace), "512", ""},
            {keys(Qt::Key_Backspace), "51", ""},
            {undo, "5123", ""},
            {undo, "5", ""},
            {redo, "5123", ""},
            {[cell] {
                 QGuiApplication::clipboard()->setText(QStringLiteral("99"));
                 QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
             },
             "512399", ""},
            {type("4"), "5123994", ""},
            {undo, "512399", ""},
            {undo, "5123", ""},
            {keys(Qt::Key_A, Qt::ControlModifier), "5123", "5123"},
            {type("7"), "7", ""},
            {undo, "5123", "5123"},
            {redo, "7", ""},
        };
        for (const Step& step : steps) {
            step.act();
            QCOMPARE(cell->text(), QLatin1String(step.text));
            QCOMPARE(cell->selectedText(), QLatin1String(step.selected));
        }
    }

    // The cell's own edit menu: the desktop's entries, enabled where they can act.
    void offersTheEditMenu() {
        Shown<DialCellEdit> shown(QSize(21, 21), QStringLiteral("42"));
        DialCellEdit* cell = shown.edit;
        cell->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("8"));
        QContextMenuEvent request(QContextMenuEvent::Mouse, cell->rect().center(),
                                  cell->mapToGlobal(cell->rect().center()));
        QApplication::sendEvent(cell, &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QStringList entries;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                entries << action->objectName() + (action->isEnabled() ? "+" : "-");
        }
        QCOMPARE(entries, QStringList({"edit-undo-", "edit-redo-", "edit-cut+", "edit-copy+",
                                       "edit-paste+", "edit-delete+", "select-all-"}));
        menu->findChild<QAction*>(QStringLiteral("edit-cut"))->trigger();
        menu->close();
        QCOMPARE(cell->text(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
        QVERIFY(cell->isUndoAvailable());
    }

    // Text dragged from another program goes in where it is dropped, as a step of its own.
    void takesDroppedText() {
        Shown<DialCellEdit> shown(QSize(60, 21), QStringLiteral("12"));
        DialCellEdit* cell = shown.edit;
        cell->clearFocus();
        QMimeData dragged;
        dragged.setText(QStringLiteral("3 4"));
        const QPoint afterTwo = cell->characterRect(1).topRight() + QPoint(2, 2);
        QDragEnterEvent enter(afterTwo, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(afterTwo, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(cell->text(), QStringLiteral("123 4"));
        cell->undo();
        QCOMPARE(cell->text(), QStringLiteral("12"));
    }

    // A screen reader reads and sets the text, the cursor and the selection, and finds words.
    void answersScreenReaders() {
        // A cell on its own, outside the window that would install its screen-reader view.
        figcalc::ui::InstallWindowAccessibility();
        Shown<DialCellEdit> shown(QSize(21, 21), QStringLiteral("12 45.6"));
        DialCellEdit* cell = shown.edit;
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(cell);
        QVERIFY(view != nullptr);
        QCOMPARE(view->role(), QAccessible::EditableText);
        QVERIFY(view->state().editable);
        QCOMPARE(view->text(QAccessible::Value), QStringLiteral("12 45.6"));
        QAccessibleTextInterface* text = view->textInterface();
        QVERIFY(text != nullptr && view->editableTextInterface() != nullptr);
        QCOMPARE(text->characterCount(), 7);
        QCOMPARE(text->text(3, 5), QStringLiteral("45"));
        int start = 0, end = 0;
        QCOMPARE(text->textAtOffset(4, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("45.6"));
        QCOMPARE(text->textAfterOffset(1, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral(" "));
        QCOMPARE(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("12 45.6"));
        // One run of attributes over the whole line, wherever it is asked.
        for (int offset : {0, 4, 7}) {
            text->attributes(offset, &start, &end);
            QCOMPARE(std::pair(start, end), std::pair(0, 7));
        }
        text->setSelection(0, 3, 5);
        QCOMPARE(cell->selectedText(), QStringLiteral("45"));
        int from = 0, to = 0;
        text->selection(0, &from, &to);
        QCOMPARE(std::pair(from, to), std::pair(3, 5));
        text->setCursorPosition(1);
        QCOMPARE(cell->cursorPosition(), 1);
        QCOMPARE(text->cursorPosition(), 1);
        view->editableTextInterface()->replaceText(0, 2, QStringLiteral("7"));
        QCOMPARE(cell->text(), QStringLiteral("7 45.6"));
        QVERIFY(text->characterRect(0).isValid());
    }

    // Undo steps as the line edit takes them: Backspace after Delete is a step of its own.
    void undoesInTheLineEditsSteps_data() {
        QTest::addColumn<QList<int>>("keys");
        const int undo = (Qt::Key_Z | Qt::ControlModifier).toCombined();
        QTest::newRow("delete, then backspace")
            << QList<int>{Qt::Key_Home,      Qt::Key_Right, Qt::Key_Right, Qt::Key_Delete,
                          Qt::Key_Backspace, undo,          undo,          undo};
        QTest::newRow("backspace, then delete") << QList<int>{
            Qt::Key_Left, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Delete, undo, undo, undo};
        QTest::newRow("deletes, then backspaces") << QList<int>{
            Qt::Key_Home,      Qt::Key_Delete, Qt::Key_Delete, Qt::Key_Right, Qt::Key_Backspace,
            Qt::Key_Backspace, undo,           undo,           undo};
        QTest::newRow("typing between") << QList<int>{Qt::Key_Backspace,
                                                      Qt::Key_7,
                                                      Qt::Key_Backspace,
                                                      Qt::Key_Left,
                                                      Qt::Key_Delete,
                                                      undo,
                                                      undo,
                                                      undo,
                                                      undo};
    }
    void undoesInTheLineEditsSteps() {
        QFETCH(QList<int>, keys);
        const auto play = [&keys](auto* edit) {
            QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QStringList states;
            for (int key : keys) {
                const QKeyCombination combination = QKeyCombination::fromCombined(key);
                QTest::keyClick(edit, combination.key(), combination.keyboardModifiers());
                states << QStringLiteral("%1@%2").arg(edit->text()).arg(edit->cursorPosition());
            }
            return states;
        };
        Shown<QLineEdit> reference(QSize(60, 21), QString());
        const QStringList expected = play(reference.edit);
        Shown<DialCellEdit> cell(QSize(60, 21), QString());
        QCOMPARE(play(cell.edit), expected);
    }

    // The middle button pastes the selection clipboard where it was pressed, wherever it comes
    // up; a pointer jumping far past the edge of a long text selects as far as it went.
    void followsThePointerAsTheLineEdit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("jump");
        QTest::newRow("500 digits, far right") << QString(500, '5') << 600;
        QTest::newRow("500 digits, a little right") << QString(500, '5') << 40;
        QTest::newRow("300 digits, far left") << QString(300, '5') << -500;
        QTest::newRow("short, far right") << QStringLiteral("123") << 600;
        QTest::newRow("right to left, far left") << QString::fromUtf8("אב 12 גד") << -600;
    }
    void followsThePointerAsTheLineEdit() {
        QFETCH(QString, text);
        QFETCH(int, jump);
        const auto drag = [&](auto* edit) {
            if (jump < 0) edit->end(false);
            edit->repaint();
            const QPoint from = edit->rect().center();
            QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, from);
            QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(jump, 0)),
                             edit->mapToGlobal(QPointF(from + QPoint(jump, 0))), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &move);
            edit->repaint();
            QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, from + QPoint(jump, 0));
            const int selected = static_cast<int>(edit->selectedText().size());
            if (!QGuiApplication::clipboard()->supportsSelection()) return std::pair(selected, 0);
            QGuiApplication::clipboard()->setText(QStringLiteral("9"), QClipboard::Selection);
            edit->home(false);
            edit->repaint();  // the line edit scrolls only when drawn
            QTest::mousePress(edit, Qt::MiddleButton, Qt::NoModifier, QPoint(3, 10));
            QTest::mouseRelease(edit, Qt::MiddleButton, Qt::NoModifier, QPoint(-50, 40));
            return std::pair(selected, static_cast<int>(edit->text().indexOf(u'9')));
        };
        Shown<QLineEdit> reference(QSize(21, 21), text);
        const auto expected = drag(reference.edit);
        Shown<DialCellEdit> cell(QSize(21, 21), text);
        const auto actual = drag(cell.edit);
        // Laid out in parts, a long text's pixels may round apart by a character.
        QVERIFY2(
            std::abs(actual.first - expected.first) <= 1,
            qPrintable(
                QStringLiteral("cell %1, line edit %2").arg(actual.first).arg(expected.first)));
        QCOMPARE(actual.second, expected.second);
    }

    // Paste is greyed when the clipboard holds nothing to paste, an empty text included.
    void greysPasteWithNothingToPaste_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("empty text") << QString();
        QTest::newRow("a digit") << QStringLiteral("4");
    }
    void greysPasteWithNothingToPaste() {
        QFETCH(QString, clipboard);
        const auto pasteEnabled = [&clipboard](QWidget* edit) {
            QGuiApplication::clipboard()->setText(clipboard);
            QContextMenuEvent request(QContextMenuEvent::Mouse, edit->rect().center(),
                                      edit->mapToGlobal(edit->rect().center()));
            QApplication::sendEvent(edit, &request);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) qFatal("no edit menu");
            // Found by its words: the line edit's entries have no names.
            const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
            bool enabled = false;
            for (QAction* action : menu->actions()) {
                if (action->text().startsWith(paste)) enabled = action->isEnabled();
            }
            menu->close();
            return enabled;
        };
        Shown<QLineEdit> reference(QSize(21, 21), QStringLiteral("1"));
        const bool expected = pasteEnabled(reference.edit);
        Shown<DialCellEdit> cell(QSize(21, 21), QStringLiteral("1"));
        QCOMPARE(pasteEnabled(cell.edit), expected);
    }

    // Every unit a screen reader asks for, at every offset, is the line edit's. Where the line
    // edit hangs on a word or a sentence, the cell answers none at the text's end, and at its
    // start the unit that holds its first character: the one the line edit puts before the
    // unit it says follows offset 0, or the whole text when none follows.
    void answersScreenReadersAsTheLineEdit_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("combining") << QString::fromUtf8("a\u0301\u0302b 12");
        QTest::newRow("sentences") << QStringLiteral("12 45.6 78. Next one");
        QTest::newRow("line breaks") << QStringLiteral("ab\ncd ef\nxy");
        QTest::newRow("a break at the end") << QStringLiteral("12\n");
        QTest::newRow("right to left") << QString::fromUtf8("12 אב 34");
        QTest::newRow("object replacement") << QString::fromUtf8("1\uFFFC2 \U0001F600");
        QTest::newRow("empty") << QString();
        // No word begins at offset 0.
        QTest::newRow("a blank first") << QStringLiteral(" 12 34");
        QTest::newRow("a sign first") << QStringLiteral("-5");
        QTest::newRow("a point first") << QStringLiteral(".5");
        QTest::newRow("a bracket first") << QStringLiteral("(8) 9");
        QTest::newRow("a break first") << QStringLiteral("\n12");
    }
    void answersScreenReadersAsTheLineEdit() {
        QFETCH(QString, text);
        figcalc::ui::InstallWindowAccessibility();
        const auto span = [](int start, int end, const QString& unit) {
            return QStringLiteral("%1-%2 '%3'").arg(start).arg(end).arg(unit);
        };
        const auto answers = [&](QWidget* edit, bool lineEdit) {
            QAccessibleTextInterface* reader =
                QAccessible::queryAccessibleInterface(edit)->textInterface();
            QStringList all;
            const int size = static_cast<int>(text.size());
            for (int b = QAccessible::CharBoundary; b <= QAccessible::NoBoundary; ++b) {
                const auto boundary = static_cast<QAccessible::TextBoundaryType>(b);
                for (int offset = -1; offset <= size + 1; ++offset) {
                    int start = 0, end = 0;
                    QString at;
                    const Hang hang = lineEdit ? LineEditHangs(text, boundary, offset) : Hang::No;
                    if (hang == Hang::No) {
                        const QString unit = reader->textAtOffset(offset, boundary, &start, &end);
                        at = span(start, end, unit);
                    } else if (hang == Hang::AtTheEnd) {
                        at = span(-1, -1, QString());
                    } else {
                        reader->textAfterOffset(0, boundary, &start, &end);
                        const int next = start < 0 ? size : start;
                        const QString unit = reader->textBeforeOffset(next, boundary, &start, &end);
                        at = start < 0 ? span(0, size, text) : span(start, end, unit);
                    }
                    const QString before = reader->textBeforeOffset(offset, boundary, &start, &end);
                    const QString beforeSpan = span(start, end, before);
                    const QString after = reader->textAfterOffset(offset, boundary, &start, &end);
                    all << QStringLiteral("boundary %1 offset %2: at %3, before %4, after %5")
                               .arg(b)
                               .arg(offset)
                               .arg(at, beforeSpan, span(start, end, after));
                }
            }
            return all;
        };
        Shown<QLineEdit> reference(QSize(60, 21), text);
        const QStringList expected = answers(reference.edit, true);
        Shown<DialCellEdit> cell(QSize(60, 21), text);
        const QStringList actual = answers(cell.edit, false);
        for (qsizetype k = 0; k < expected.size(); ++k)
            QCOMPARE(actual.at(k), expected.at(k));
    }

    // A screen reader reads a line or a word of thousands of characters in blocks of a
    // thousand, each block the text between its start and end, a surrogate pair never split.
    void readsALongLineToAScreenReaderInBlocks() {
        figcalc::ui::InstallWindowAccessibility();
        // 999 digits, a pair at 999-1000, then digits to 2500 characters in all.
        const QString line = QString(999, QChar('1')) + QString::fromUtf16(u"\U0001f642") +
                             QString(1500, QChar('2'));
        Shown<DialCellEdit> shown(QSize(21, 21), line);
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(shown.edit)->textInterface();
        struct Case {
            int offset;
            QAccessible::TextBoundaryType boundary;
            int start, end;
        };
        const Case cases[] = {
            {0, QAccessible::LineBoundary, 0, 1001},
            {1000, QAccessible::LineBoundary, 0, 1001},
            {1001, QAccessible::LineBoundary, 1001, 2000},
            {2500, QAccessible::LineBoundary, 2000, 2501},
            // The digits before the pair are a word of their own, short enough to be read
            // whole; the 1500 after it are read in two blocks.
            {5, QAccessible::WordBoundary, 0, 999},
            {1200, QAccessible::WordBoundary, 1001, 2001},
            {2400, QAccessible::WordBoundary, 2001, 2501},
        };
        for (const Case& c : cases) {
            int start = -1, end = -1;
            const QString unit = text->textAtOffset(c.offset, c.boundary, &start, &end);
            QCOMPARE(std::pair(start, end), std::pair(c.start, c.end));
            QCOMPARE(unit, line.mid(c.start, c.end - c.start));
        }
        int start = -1, end = -1;
        text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1001, 2000));
        text->textBeforeOffset(2100, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1001, 2000));

        // A word of ten million digits is read in the blocks of the text's own grid, without a
        // look at the whole word, and the blocks follow each other.
        shown.edit->setText(QString(10'000'000, QChar('4')));
        text->textAtOffset(5'000'500, QAccessible::WordBoundary, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(5'000'000, 5'001'000));
        text->textAfterOffset(5'000'500, QAccessible::WordBoundary, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(5'001'000, 5'002'000));
        text->textBeforeOffset(5'000'500, QAccessible::WordBoundary, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(4'999'000, 5'000'000));
    }

    // Ten million digits: a double click selects them all, a word move crosses them, and the
    // cell, once left, shows their start as a short text of the same digits does.
    void takesTenMillionDigitsInItsStride() {
        const QString digits(10'000'000, QChar('8'));
        Shown<DialCellEdit> shown(QSize(21, 21), digits);
        DialCellEdit* cell = shown.edit;
        cell->end(false);
        QTest::keyClick(cell, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(cell->cursorPosition(), 0);
        QTest::keyClick(cell, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(cell->cursorPosition(), digits.size());
        QTest::mouseDClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
        QCOMPARE(cell->selectedText().size(), digits.size());
        // Moving and selecting read the text where it is held, shared with whoever set it.
        QCOMPARE(cell->text().constData(), digits.constData());
        QTest::keyClick(cell, Qt::Key_End);
        QTest::keyClick(cell, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(cell->text(), QString());
        QTest::keyClick(cell, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell->text().size(), digits.size());

        cell->clearFocus();
        Shown<DialCellEdit> shortOne(QSize(21, 21), QString(100, QChar('8')));
        shortOne.edit->clearFocus();
        QCOMPARE(Drawn(cell), Drawn(shortOne.edit));
    }
};

QTEST_MAIN(CellEditingTest)
#include "cell_editing_test.moc"
