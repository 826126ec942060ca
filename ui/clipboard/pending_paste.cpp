#include "pending_paste.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "announcement.h"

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
    QWidget* window = widget_->window();
    note_ = new QLabel(note(), window);
    note_->setObjectName(QLatin1String(kNoteName));
    note_->setForegroundRole(QPalette::ToolTipText);
    note_->setBackgroundRole(QPalette::ToolTipBase);
    note_->setPalette(QToolTip::palette());
    note_->setAutoFillBackground(true);
    note_->setFrameStyle(QFrame::Box | QFrame::Plain);
    note_->setMargin(
        note_->style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, note_));
    note_->setAttribute(Qt::WA_TransparentForMouseEvents);
    note_->setFocusPolicy(Qt::NoFocus);
    PlaceNote();
    note_->show();
    note_->raise();
    AnnounceIn(window, spoken());
}

// Under the widget, within the window; for the window itself, in its middle.
void PendingPaste::PlaceNote() {
    QWidget* window = widget_->window();
    note_->adjustSize();
    const QSize size = note_->size();
    QPoint at = widget_ == window ? QPoint((window->width() - size.width()) / 2,
                                           (window->height() - size.height()) / 2)
                                  : widget_->mapTo(window, QPoint(0, widget_->height() + 2));
    at.setX(std::clamp(at.x(), 0, std::max(0, window->width() - size.width())));
    if (at.y() + size.height() > window->height()) {
        at.setY(widget_->mapTo(window, QPoint(0, 0)).y() - size.height() - 2);  // above it
    }
    note_->move(at);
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
        // Later: it may end while its window walks its children, hiding them as it closes.
        if (note_ != nullptr) {
            note_->hide();
            note_->deleteLater();
        }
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
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace figcalc::ui
