#include "cost_announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace figcalc::ui {
namespace {

// The announcer's notification: it takes no focus and no mouse, and paints nothing, so the
// window looks the same whether it is shown or not.
class Notice : public QWidget {
    Q_OBJECT

  public:
    explicit Notice(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("costNotice"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 1, 1);
        hide();
    }
};

class NoticeAccessible : public QAccessibleWidget {
  public:
    explicit NoticeAccessible(QWidget* notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}
};

}  // namespace

QAccessibleInterface* CostNoticeAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(Notice::staticMetaObject.className())) return nullptr;
    return new NoticeAccessible(static_cast<QWidget*>(object));
}

CostAnnouncer::CostAnnouncer(QWidget* window, const QString& shownCost)
    : AnnouncementTarget(window),
      notice_(new Notice(window)),
      shownCost_(shownCost),
      heardCost_(shownCost) {
    notice_->lower();
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleTime);
    connect(&settle_, &QTimer::timeout, this, &CostAnnouncer::Settled);
    // A held key that repeats keeps the cost from being said until it is let go.
    QCoreApplication::instance()->installEventFilter(this);
}

QString CostAnnouncer::Spoken(const QString& cost) {
    return QStringLiteral("Figure Cost %1").arg(cost);
}

void CostAnnouncer::NoteShownCost(const QString& cost) {
    shownCost_ = cost;
    waitingCost_ = cost;
    settle_.start();
}

void CostAnnouncer::Announce(const QString& text) {
    settle_.stop();
    heardCost_ = waitingCost_.isEmpty() ? heardCost_ : waitingCost_;
    waitingCost_.clear();
    Say(text);
}

void CostAnnouncer::AnnounceResult(const QString& result, CostInResult cost) {
    switch (cost) {
        case CostInResult::Said:
            Announce(QStringLiteral("%1, cost %2").arg(result, shownCost_));
            break;
        case CostInResult::Implied:
            Announce(result);
            break;
        case CostInResult::Unchanged:
            Say(result);
            break;
    }
}

void CostAnnouncer::Say(const QString& text) {
    notice_->setAccessibleName(text);
    // Shown anew each time, as a reader speaks a notification when it appears. It is one pixel
    // that paints nothing and has no window of its own: showing it costs next to nothing.
    notice_->hide();
    notice_->show();
}

QString CostAnnouncer::lastAnnouncement() const {
    return notice_->accessibleName();
}

bool CostAnnouncer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && settle_.isActive() &&
        static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        settle_.start();
    }
    return QObject::eventFilter(watched, event);
}

void CostAnnouncer::Settled() {
    const QString cost = waitingCost_;
    waitingCost_.clear();
    // Back where it was (an edit undone, a cell entered again): nothing new to hear.
    if (cost == heardCost_) return;
    heardCost_ = cost;
    Announce(Spoken(cost));
}

}  // namespace figcalc::ui

#include "cost_announcer.moc"
