#include "announcement.h"

#include <QWidget>

namespace figcalc::ui {

void AnnounceIn(QWidget* window, const QString& text) {
    if (window == nullptr) return;
    auto* target = window->findChild<AnnouncementTarget*>(QString(), Qt::FindDirectChildrenOnly);
    if (target != nullptr) target->Announce(text);
}

}  // namespace figcalc::ui
