// What the tests of figure files share: files written and read in a test's own folder, the
// figure commands of a window, and the answers a person gives to the window's dialogs and
// questions once they show.
#pragma once

#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "figure_commands.h"
#include "figure_text.h"
#include "window_driver.h"

namespace figcalc::ui::testing_support {

inline const QString kCaption = QStringLiteral("TLR Figure Cost Calculator");
// The title of a figure never saved once it is not the start figure.
inline const QString kUntitled = QStringLiteral("Untitled figure[*] \u2014 ") + kCaption;

inline const char* const kVeilkinText =
    "Talonreach figure\n"
    "Faction\tVeilkin\n"
    "Speed\t7\t6\n"
    "Speed ability\tCharge\n"
    "Damage\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t3\n"
    "Damage ability\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\t"
    "Necromancy\n";

inline FigureRecord Read(const char* text) {
    auto read = figcalc::ReadFigureText(text);
    if (!std::holds_alternative<FigureRecord>(read)) qFatal("a test figure does not read");
    return std::get<FigureRecord>(read);
}

inline void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

inline QByteArray FileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

inline FigureCommands& Commands(WindowDriver& driver) {
    return *driver.window().findChild<FigureCommands*>();
}

// Answers the next modal dialog the window opens, once it is shown: `answer` gets it and its
// object name. A dialog that never comes fails the test where it waits.
class DialogAnswer {
  public:
    explicit DialogAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || !dialog->isVisible()) return;
            timer_.stop();
            seen_ = dialog->objectName();
            answer_(dialog);
        });
        timer_.start();
    }
    const QString& seen() const { return seen_; }

  private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QString seen_;
};

// Picks `path` in a file dialog; `suggested` gets what the dialog offered.
inline std::function<void(QWidget*)> ChooseFile(const QString& path,
                                                QStringList* suggested = nullptr,
                                                QString* folder = nullptr) {
    return [=](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr) return;
        if (suggested) *suggested = dialog->selectedFiles();
        if (folder) *folder = dialog->directory().absolutePath();
        // Typed into the name field, as a person does, and taken at once: the dialog lists
        // its folder in the background, and a file it selects in the list there would win
        // over the typed name.
        for (QAbstractItemView* list : dialog->findChildren<QAbstractItemView*>()) {
            if (list->selectionModel() != nullptr) list->selectionModel()->clearSelection();
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            qWarning("the file dialog has no name field");
            dialog->reject();  // the test then fails on what was not opened or saved
            return;
        }
        name->setText(path);
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's own Open or Save button
    };
}

// Cancels a file dialog.
inline void CancelDialog(QWidget* widget) {
    if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
}

inline std::function<void(QWidget*)> Answer(QMessageBox::StandardButton button) {
    return [=](QWidget* widget) {
        if (auto* question = qobject_cast<QMessageBox*>(widget)) question->button(button)->click();
    };
}

inline QMessageBox* FileMessage(WindowDriver& driver) {
    return driver.window().findChild<QMessageBox*>(QLatin1String(FigureCommands::kFileMessageName));
}

inline QString Title(const QString& name) {
    return name + QStringLiteral("[*] \u2014 ") + kCaption;
}

}  // namespace figcalc::ui::testing_support
