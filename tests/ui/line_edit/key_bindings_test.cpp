// The standard keys a key event is found to be bound to agree with the toolkit's own answer
// (QKeyEvent::matches) for every standard key: on every binding the desktop has, pressed as it
// is bound, on the keypad and with the group switch, and on keys bound to nothing.
#include <QKeyEvent>
#include <QMetaEnum>
#include <QTest>

#include "key_bindings.h"

using figcalc::ui::StandardKeys;

namespace {

QList<QKeySequence::StandardKey> AllStandardKeys() {
    QList<QKeySequence::StandardKey> keys;
    const QMetaEnum standardKeys = QMetaEnum::fromType<QKeySequence::StandardKey>();
    for (int index = 0; index < standardKeys.keyCount(); ++index)
        keys.append(static_cast<QKeySequence::StandardKey>(standardKeys.value(index)));
    return keys;
}

}  // namespace

class KeyBindingsTest : public QObject {
    Q_OBJECT

  private slots:
    void agreesWithTheToolkit_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Every key combination any standard key is bound to.
        for (QKeySequence::StandardKey standard : AllStandardKeys()) {
            for (const QKeySequence& binding : QKeySequence::keyBindings(standard)) {
                if (binding.count() != 1) continue;
                const QKeyCombination pressed = binding[0];
                const QByteArray name = binding.toString().toUtf8();
                QTest::newRow(name.constData())
                    << static_cast<int>(pressed.key())
                    << static_cast<int>(pressed.keyboardModifiers().toInt());
                QTest::newRow((name + " on the keypad").constData())
                    << static_cast<int>(pressed.key())
                    << static_cast<int>((pressed.keyboardModifiers() | Qt::KeypadModifier).toInt());
                QTest::newRow((name + " with the group switch").constData())
                    << static_cast<int>(pressed.key())
                    << static_cast<int>(
                           (pressed.keyboardModifiers() | Qt::GroupSwitchModifier).toInt());
            }
        }
        // Keys that type, and keys a cell takes, bound to nothing or to little.
        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } others[] = {
            {"5", Qt::Key_5, Qt::NoModifier},
            {"Shift+5", Qt::Key_5, Qt::ShiftModifier},
            {"keypad 5", Qt::Key_5, Qt::KeypadModifier},
            {"a", Qt::Key_A, Qt::NoModifier},
            {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
            {"Shift+Backspace", Qt::Key_Backspace, Qt::ShiftModifier},
            {"Space", Qt::Key_Space, Qt::NoModifier},
            {"Ctrl+Alt+Meta+Z", Qt::Key_Z,
             Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier},
            {"Escape", Qt::Key_Escape, Qt::NoModifier},
        };
        for (const auto& other : others) {
            QTest::newRow(other.name)
                << static_cast<int>(other.key) << static_cast<int>(other.modifiers.toInt());
        }
    }

    void agreesWithTheToolkit() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers::fromInt(modifiers));
        const StandardKeys bound = StandardKeys::Of(event);
        for (QKeySequence::StandardKey standard : AllStandardKeys()) {
            if (bound.contains(standard) != event.matches(standard)) {
                QFAIL(qPrintable(
                    QStringLiteral("standard key %1: %2 here, %3 by the toolkit")
                        .arg(QMetaEnum::fromType<QKeySequence::StandardKey>().valueToKey(standard))
                        .arg(bound.contains(standard))
                        .arg(event.matches(standard))));
            }
        }
    }
};

QTEST_MAIN(KeyBindingsTest)
#include "key_bindings_test.moc"
