#include "about_panel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "about_links.h"
#include "object_names.h"
#include "program_version.h"
#include "shape_widget.h"
#include "window_fonts.h"
#include "window_layout.h"

// The panel's pictures are compiled into its static library; a resource file in a static
// library must be registered by name before first use. Q_INIT_RESOURCE must stand outside a
// namespace.
static void RegisterPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace figcalc::ui {
namespace {

namespace names = object_names;

// Dark red, RGB 64, 0, 0: the panel's frames and links.
const QColor kDarkRed(64, 0, 0);

constexpr const char* kProgramName = "Talonreach - Figure Cost Calculator";
constexpr const char* kCredit =
    "Based on the \"Point Cost Approximation Formula\" [Version 1.2] by Quillmoss and converted "
    "into Excel by Tarnwick.";

// A pointing hand whose hot spot is the tip of its index finger, 9, 1 in the 32 x 32 picture
// (the toolkit scales it with the picture, twice as large on a screen scaled to 200 %).
QCursor LinkCursor(qreal devicePixelRatio) {
    const QPixmap hand =
        QIcon(QStringLiteral(":/figcalc/link-cursor.png")).pixmap(QSize(32, 32), devicePixelRatio);
    return QCursor(hand, 9, 1);
}

QLabel* NewPicture(QWidget* parent, const char* name, const char* spokenName) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    picture->setAccessibleName(QLatin1String(spokenName));
    return picture;
}

bool IsPlainKey(const QKeyEvent* key, Qt::Key which) {
    return key->key() == which && key->modifiers() == Qt::NoModifier;
}

}  // namespace

LinkLabel::LinkLabel(QWidget* parent, const char* name, const char* caption, const char* address)
    : QLabel(QString::fromUtf8(caption), parent), address_(QString::fromUtf8(address)) {
    setObjectName(QLatin1String(name));
    // Reached by Tab; a click opens the link and leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, kDarkRed);
    setPalette(colours);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    const bool partOfMultipleClick = multipleClickAt_.has_value() &&
                                     event->timestamp() - *multipleClickAt_ <
                                         static_cast<quint64>(QApplication::doubleClickInterval());
    pressed_ = event->button() == Qt::LeftButton && !partOfMultipleClick;
    event->accept();
}

void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt would take it for one more press.
    pressed_ = false;
    multipleClickAt_ = event->timestamp();
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool clicked = pressed_ && event->button() == Qt::LeftButton &&
                         rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (clicked) Open();
}

void LinkLabel::Open() const {
    // Whether the desktop could open it is not looked at: a link that cannot be opened
    // changes nothing. The address is a fixed text of the program, never built from input.
    QDesktopServices::openUrl(address_);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!event->isAutoRepeat()) Open();
            event->accept();
            return;
        default:
            QLabel::keyPressEvent(event);
    }
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    // The style's focus mark around the caption, as a button's.
    QPainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

AboutPanel::AboutPanel(QWidget* parent) : QWidget(parent) {
    RegisterPictures();
    setObjectName(QLatin1String(names::kAboutPanel));
    // Its frames and links are dark red, so it keeps a light face and black text whatever the
    // desktop's theme.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(240, 240, 240));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::TabFocus);

    ShapeWidget::Outline(this, kDarkRed, Qt::SolidLine, 5)
        ->setObjectName(QLatin1String(names::kPanelBorder));
    NewPicture(this, names::kProgramIcon, "Program icon");
    QLabel* name = NewLabel(this, names::kProgramName, QString::fromLatin1(kProgramName));
    name->setFont(WindowFont(8.25, true));
    name->setWordWrap(true);
    NewLabel(this, names::kProgramVersion, QString::fromLatin1(kVersionAndBuild));
    ShapeWidget::Outline(this, kDarkRed, Qt::DotLine, 1)
        ->setObjectName(QLatin1String(names::kCreditBox));
    NewLabel(this, names::kCredit, QString::fromLatin1(kCredit))->setWordWrap(true);
    NewPicture(this, names::kMakerLogo, "Embervale logo");
    for (const AboutLink& link : kAboutLinks)
        new LinkLabel(this, link.label, link.caption, link.address);

    // What a screen reader says when the panel opens and takes the focus.
    setAccessibleName(QStringLiteral("About %1").arg(QLatin1String(kProgramName)));
    setAccessibleDescription(QStringLiteral("%1. %2 Escape closes it.")
                                 .arg(QLatin1String(kVersionAndBuild), QLatin1String(kCredit)));
    ApplyLayout(this, AboutPanelLayout());
    for (const char* name : {names::kWebLink, names::kMailLink}) {
        findChild<QLabel*>(QLatin1String(name), Qt::FindDirectChildrenOnly)
            ->setAlignment(Qt::AlignCenter);
    }
    hide();
}

QList<LinkLabel*> AboutPanel::Links() const {
    return findChildren<LinkLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

void AboutPanel::ShowOnTop() {
    if (isVisible()) return;
    LoadPictures();
    opener_ = QApplication::focusWidget();
    if (opener_) opener_->installEventFilter(this);
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
}

QList<QWidget*> AboutPanel::TabStops() const {
    QList<QWidget*> stops{const_cast<AboutPanel*>(this)};
    for (LinkLabel* link : Links())
        stops.append(link);
    if (opener_) stops.append(opener_.data());
    return stops;
}

QWidget* AboutPanel::NextTabStop(bool next) const {
    if (!isVisible()) return nullptr;
    const QList<QWidget*> stops = TabStops();
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    if (at < 0) return nullptr;
    const qsizetype count = stops.size();
    return stops[(at + (next ? 1 : count - 1)) % count];
}

bool AboutPanel::eventFilter(QObject* watched, QEvent* event) {
    // Escape on the button that opened the panel closes it too.
    if (watched == opener_ && event->type() == QEvent::KeyPress && isVisible() &&
        IsPlainKey(static_cast<QKeyEvent*>(event), Qt::Key_Escape)) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AboutPanel::keyPressEvent(QKeyEvent* event) {
    // Escape here or on a link (which passes it on), and Enter or Space on the panel itself,
    // close it as a press on it does.
    const bool onPanel = hasFocus();
    if (IsPlainKey(event, Qt::Key_Escape) ||
        (onPanel && (IsPlainKey(event, Qt::Key_Return) || IsPlainKey(event, Qt::Key_Enter) ||
                     IsPlainKey(event, Qt::Key_Space)))) {
        event->accept();
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!opener_) return;
    opener_->removeEventFilter(this);
    // The focus must not stay on a hidden widget: back to where the panel was opened from.
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || focused == this || isAncestorOf(focused))
        opener_->setFocus(Qt::OtherFocusReason);
    opener_ = nullptr;
}

void AboutPanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!hasFocus()) return;
    // The focus mark around the program's name and version, the panel's heading.
    const auto* name =
        findChild<QLabel*>(QLatin1String(names::kProgramName), Qt::FindDirectChildrenOnly);
    const auto* version =
        findChild<QLabel*>(QLatin1String(names::kProgramVersion), Qt::FindDirectChildrenOnly);
    QPainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = name->geometry().united(version->geometry()).adjusted(-2, -1, 2, 1);
    focus.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void AboutPanel::LoadPictures() {
    if (picturesLoaded_) return;
    picturesLoaded_ = true;
    const struct {
        const char* label;
        const char* resource;  // with a twice as large "@2x" picture beside it
        QSize size;
    } pictures[] = {
        {names::kProgramIcon, ":/figcalc/icon-32.png", QSize(32, 32)},
        {names::kMakerLogo, ":/figcalc/embervale.png", QSize(50, 29)},
    };
    for (const auto& picture : pictures) {
        // Through QIcon, which picks the "@2x" picture on a screen scaled to 200 %.
        const QPixmap pixmap =
            QIcon(QLatin1String(picture.resource)).pixmap(picture.size, devicePixelRatioF());
        findChild<QLabel*>(QLatin1String(picture.label), Qt::FindDirectChildrenOnly)
            ->setPixmap(pixmap);
    }
    const QCursor hand = LinkCursor(devicePixelRatioF());
    for (LinkLabel* link : Links())
        link->setCursor(hand);
}

void AboutPanel::mousePressEvent(QMouseEvent* event) {
    // Any button, any modifier, anywhere on the panel or on a part of it that is not a link.
    event->accept();
    hide();
}

void AboutPanel::contextMenuEvent(QContextMenuEvent* event) {
    // The panel has no menu: the right button's press has hidden it, as any press does, and
    // the window's menu must not open in its place.
    event->accept();
}

}  // namespace figcalc::ui
