#include "link_accessible.h"

#include <QAccessibleWidget>

#include "about_panel.h"

namespace figcalc::ui {
namespace {

// A screen reader's view of a link: a link, named by its caption, with one action, press,
// that opens it.
class LinkAccessible : public QAccessibleWidget {
  public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        const auto* link = static_cast<const LinkLabel*>(widget());
        switch (kind) {
            case QAccessible::Name:
                return link->text();
            case QAccessible::Value:
                return link->address().toString();
            default:
                return QAccessibleWidget::text(kind);
        }
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            static_cast<const LinkLabel*>(widget())->Open();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

}  // namespace

QAccessibleInterface* LinkAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        return new LinkAccessible(static_cast<LinkLabel*>(object));
    }
    return nullptr;
}

}  // namespace figcalc::ui
