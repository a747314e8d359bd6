#include "app/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace margrove {

namespace {

QLabel* centredLabel(QWidget* parent, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The designed sizes fit the design font; widen symmetrically for ours.
    label->setGeometry(geometry.adjusted(-60, 0, 60, 4).intersected(QRect(0, 0, 281, 137)));
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(298, 190);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 8, 281, 137);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);

    centredLabel(panel, QStringLiteral("Margrove 1.00 pre-alpha"), {74, 16, 129, 13})
        ->setObjectName(QStringLiteral("ProductName"));
    centredLabel(panel, QStringLiteral("Written by the Margrove developers"), {115, 40, 47, 13})
        ->setObjectName(QStringLiteral("Version"));
    centredLabel(panel, QStringLiteral("A Margrove project production"), {53, 80, 171, 13});
    QLabel* comments =
        centredLabel(panel, QStringLiteral("https://margrove.example.org"), {72, 104, 132, 13});
    comments->setObjectName(QStringLiteral("Comments"));
    comments->setWordWrap(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(111, 156, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace margrove
