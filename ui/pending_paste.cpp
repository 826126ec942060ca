#include "pending_paste.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QWidget>

#include <utility>

#include "cost_announcer.h"

namespace figcalc::ui {

PendingPaste* PendingPaste::Start(QClipboard::Mode mode, QWidget* widget, const QString& waitingFor,
                                  Arrived arrived) {
    auto read = std::make_unique<ClipboardRead>(mode);
    if (read->isOver()) {
        arrived(read->TakeResult());
        return nullptr;
    }
    return new PendingPaste(widget, waitingFor, std::move(read), std::move(arrived));
}

PendingPaste::PendingPaste(QWidget* widget, QString waitingFor, std::unique_ptr<ClipboardRead> read,
                           Arrived arrived)
    : QObject(widget),
      widget_(widget),
      waitingFor_(std::move(waitingFor)),
      read_(read.release()),
      arrived_(std::move(arrived)) {
    read_->setParent(this);
    connect(read_, &ClipboardRead::finished, this, &PendingPaste::Arrive);
    connect(read_, &ClipboardRead::superseded, this, &PendingPaste::End);
    moment_.setSingleShot(true);
    connect(&moment_, &QTimer::timeout, this, &PendingPaste::ShowWaiting);
    moment_.start(kMoment);
    // Escape anywhere in the window, before any widget there takes it; the widget's hiding.
    QCoreApplication::instance()->installEventFilter(this);
    widget->installEventFilter(this);
}

PendingPaste::~PendingPaste() {
    // Gone with its widget while it ran: what it shows goes with it.
    Stop();
}

QString PendingPaste::note() const {
    return QStringLiteral("Waiting for %1\u2026\nEscape cancels the paste.").arg(waitingFor_);
}

QString PendingPaste::spoken() const {
    return QStringLiteral("Waiting for %1. Escape cancels the paste.").arg(waitingFor_);
}

void PendingPaste::ShowWaiting() {
    if (!running_ || widget_ == nullptr) return;
    shown_ = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    ShowNote(widget_->mapToGlobal(QPoint(0, widget_->height())));
    AnnounceIn(widget_->window(), spoken());
}

void PendingPaste::ShowNote(const QPoint& globalPos) {
    QToolTip::showText(globalPos, note(), widget_);
}

void PendingPaste::Cancel() {
    End();
}

void PendingPaste::Arrive() {
    if (!running_) return;
    ClipboardText arrived = read_->TakeResult();
    Arrived deliver = std::move(arrived_);
    End();
    deliver(std::move(arrived));
}

void PendingPaste::End() {
    if (!running_) return;
    Stop();
    // The read that ended, or gave up, may be the caller: it goes once its signal is over.
    deleteLater();
}

void PendingPaste::Stop() {
    if (!running_) return;
    running_ = false;
    moment_.stop();
    QCoreApplication::instance()->removeEventFilter(this);
    if (widget_ != nullptr) widget_->removeEventFilter(this);
    if (shown_) {
        shown_ = false;
        QGuiApplication::restoreOverrideCursor();
        if (QToolTip::isVisible() && QToolTip::text() == note()) QToolTip::hideText();
    }
}

bool PendingPaste::eventFilter(QObject* watched, QEvent* event) {
    if (!running_ || widget_ == nullptr) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const auto* target = qobject_cast<QWidget*>(watched);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
                target != nullptr && target->window() == widget_->window()) {
                const bool wasShown = shown_;
                QWidget* window = widget_->window();
                End();
                if (wasShown) AnnounceIn(window, QStringLiteral("Paste cancelled"));
                return true;
            }
            break;
        }
        case QEvent::Hide:
            // Closed, or hidden with its window; not the window minimised, which the desktop
            // tells as a hide of its own.
            if (watched == widget_ && !event->spontaneous()) End();
            break;
        case QEvent::ToolTip:
            if (watched == widget_ && shown_) {
                ShowNote(static_cast<QHelpEvent*>(event)->globalPos());
                return true;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace figcalc::ui
