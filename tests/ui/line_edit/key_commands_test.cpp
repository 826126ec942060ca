// The line's keys on its text model alone, without a widget: which edit each of the desktop's
// editing keys makes, which keys it leaves to the window, and what it asks of the line (undo,
// the clipboard, typing through the line's filter). Only keys bound alike on every desktop's
// scheme are pressed, so that the cases hold whichever scheme the test's platform has.
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <vector>

#include "key_commands.h"
#include "line_text_model.h"

namespace figcalc::ui {
namespace {

struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char* text = "";
};

// A line that makes the edits asked of it on the model, as the widget does, and notes the
// clipboard's.
class RecordingTarget final : public LineKeyTarget {
  public:
    explicit RecordingTarget(LineTextModel& model) : model_(model) {}
    void Undo() override { model_.undo(); }
    void Redo() override { model_.redo(); }
    void Copy() override { asked += QLatin1String("copy;"); }
    void Cut() override {
        asked += QLatin1String("cut;");
        model_.separate();
        model_.removeSelection();
    }
    void Paste(QClipboard::Mode mode) override {
        asked += mode == QClipboard::Selection ? QLatin1String("paste selection;")
                                               : QLatin1String("paste;");
    }
    // Refuses letters, as the window's number cells do.
    bool RefusesTyped(const QString& typed) const override {
        return std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isLetter(); });
    }
    void Type(const QString& typed) override {
        model_.insert(typed, LineTextModel::EditKind::Typing);
    }
    QString asked;

  private:
    LineTextModel& model_;
};

struct KeyCase {
    const char* name;
    const char* start;
    qsizetype anchor;
    qsizetype cursor;
    std::vector<Press> presses;
    const char* text;  // after the presses
    qsizetype selectionStart;
    qsizetype selectionEnd;
    qsizetype cursorAfter;
    bool lastHandled;
    const char* asked;
};

const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

const std::vector<KeyCase>& Cases() {
    static const std::vector<KeyCase> cases = {
        {"Right moves a character on", "12.5", 1, 1, {{Qt::Key_Right}}, "12.5", 2, 2, 2, true, ""},
        {"Left at the start stays", "12.5", 0, 0, {{Qt::Key_Left}}, "12.5", 0, 0, 0, true, ""},
        {"Shift+Right selects",
         "12.5",
         1,
         1,
         {{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}},
         "12.5",
         1,
         3,
         3,
         true,
         ""},
        {"Shift+Home selects back to the start",
         "12.5",
         3,
         3,
         {{Qt::Key_Home, kShift}},
         "12.5",
         0,
         3,
         0,
         true,
         ""},
        {"End goes to the end", "12.5", 0, 0, {{Qt::Key_End}}, "12.5", 4, 4, 4, true, ""},
        {"Ctrl+Right goes a word on",
         "12 34",
         0,
         0,
         {{Qt::Key_Right, kCtrl}},
         "12 34",
         3,
         3,
         3,
         true,
         ""},
        {"Backspace deletes back", "12.5", 2, 2, {{Qt::Key_Backspace}}, "1.5", 1, 1, 1, true, ""},
        {"Backspace deletes the selection",
         "12.5",
         1,
         3,
         {{Qt::Key_Backspace}},
         "15",
         1,
         1,
         1,
         true,
         ""},
        {"Delete deletes on", "12.5", 2, 2, {{Qt::Key_Delete}}, "125", 2, 2, 2, true, ""},
        {"Ctrl+Backspace deletes the word back",
         "12 34",
         5,
         5,
         {{Qt::Key_Backspace, kCtrl}},
         "12 ",
         3,
         3,
         3,
         true,
         ""},
        {"Ctrl+Delete deletes to the next word",
         "12 34",
         0,
         0,
         {{Qt::Key_Delete, kCtrl}},
         "34",
         0,
         0,
         0,
         true,
         ""},
        {"Ctrl+A selects all",
         "12.5",
         2,
         2,
         {{Qt::Key_A, kCtrl, "\x01"}},
         "12.5",
         0,
         4,
         4,
         true,
         ""},
        {"a digit types", "12", 2, 2, {{Qt::Key_3, Qt::NoModifier, "3"}}, "123", 3, 3, 3, true, ""},
        {"typing replaces the selection",
         "12.5",
         0,
         4,
         {{Qt::Key_7, Qt::NoModifier, "7"}},
         "7",
         1,
         1,
         1,
         true,
         ""},
        {"a refused letter is left to the window",
         "12",
         2,
         2,
         {{Qt::Key_X, Qt::NoModifier, "x"}},
         "12",
         2,
         2,
         2,
         false,
         ""},
        {"Up is the window's", "12", 1, 1, {{Qt::Key_Up}}, "12", 1, 1, 1, false, ""},
        {"Ctrl+Up is taken and does nothing",
         "12",
         1,
         1,
         {{Qt::Key_Up, kCtrl}},
         "12",
         1,
         1,
         1,
         true,
         ""},
        {"typing joins one undo step",
         "",
         0,
         0,
         {{Qt::Key_1, Qt::NoModifier, "1"},
          {Qt::Key_2, Qt::NoModifier, "2"},
          {Qt::Key_Z, kCtrl, "\x1a"}},
         "",
         0,
         0,
         0,
         true,
         ""},
        {"a deletion after typing is a step of its own",
         "",
         0,
         0,
         {{Qt::Key_1, Qt::NoModifier, "1"},
          {Qt::Key_2, Qt::NoModifier, "2"},
          {Qt::Key_Backspace},
          {Qt::Key_Z, kCtrl, "\x1a"}},
         "12",
         2,
         2,
         2,
         true,
         ""},
        {"Ctrl+C asks the line to copy",
         "12.5",
         0,
         2,
         {{Qt::Key_C, kCtrl, "\x03"}},
         "12.5",
         0,
         2,
         2,
         true,
         "copy;"},
        {"Ctrl+X asks the line to cut",
         "12.5",
         0,
         2,
         {{Qt::Key_X, kCtrl, "\x18"}},
         ".5",
         0,
         0,
         0,
         true,
         "cut;"},
        {"Ctrl+V asks the line to paste",
         "12",
         2,
         2,
         {{Qt::Key_V, kCtrl, "\x16"}},
         "12",
         2,
         2,
         2,
         true,
         "paste;"},
        {"Shift+Insert pastes the clipboard",
         "12",
         2,
         2,
         {{Qt::Key_Insert, kShift}},
         "12",
         2,
         2,
         2,
         true,
         "paste;"},
    };
    return cases;
}

}  // namespace

class KeyCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void editTheModelAsTheDesktopsLineEditsDo_data() {
        QTest::addColumn<int>("index");
        for (std::size_t index = 0; index < Cases().size(); ++index)
            QTest::newRow(Cases()[index].name) << static_cast<int>(index);
    }

    void editTheModelAsTheDesktopsLineEditsDo() {
        QFETCH(int, index);
        const KeyCase& c = Cases()[static_cast<std::size_t>(index)];
        LineTextModel model;
        model.setText(QString::fromUtf8(c.start));
        model.select(c.anchor, c.cursor);
        RecordingTarget target(model);
        LineKeyCommands commands(model, target);
        bool handled = false;
        for (const Press& press : c.presses) {
            const QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers,
                                  QString::fromUtf8(press.text));
            handled = commands.Process(event);
        }
        QCOMPARE(model.text(), QString::fromUtf8(c.text));
        QCOMPARE(model.selectionStart(), c.selectionStart);
        QCOMPARE(model.selectionEnd(), c.selectionEnd);
        QCOMPARE(model.cursor(), c.cursorAfter);
        QCOMPARE(handled, c.lastHandled);
        QCOMPARE(target.asked, QString::fromUtf8(c.asked));
    }
};

}  // namespace figcalc::ui

QTEST_MAIN(figcalc::ui::KeyCommandsTest)
#include "key_commands_test.moc"
