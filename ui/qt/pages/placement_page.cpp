/*
 * Shows and applies the Placement page: the container list, six position and angle fields, and the
 * Activated and In Place checks. Apply reads the fields and the container over a copy of the
 * snapshot. Each check click issues its own command at once, without waiting for the apply button.
 */
#include "ui/qt/pages/placement_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

PlacementPage::PlacementPage(const PageContext& context)
    : PropertyPage(context, "Placement", "Place&&Activate") {
    inside_ = new QComboBox(this);
    inside_->setObjectName("inside");
    addRow(new QLabel("Place Inside Object", this), inside_);
    placeValues_ = addValues({"X", "Y", "Z", "alpha", "beta", "gamma"}, 6, "value");
    activated_ = new QCheckBox("Activated", this);
    activated_->setObjectName("activated");
    inPlace_ = new QCheckBox("In Place", this);
    inPlace_->setObjectName("inPlace");
    addRow(activated_, inPlace_);
    addApply([this] { applyPlacement(); });
    connect(activated_, &QCheckBox::clicked, this, [this](bool on) {
        PlacementPageValues v = snap_.placement;
        // Activation uses the loaded placement only, so typed but unapplied numbers are not sent.
        issue(composeActivated(v, on));
    });
    connect(inPlace_, &QCheckBox::clicked, this, [this](bool on) {
        PlacementPageValues v = snap_.placement;
        // Turning In Place on first takes the typed position and container, and a bad number
        // cancels the click. Turning it off sends the loaded values.
        if (on && !readPlacement(v)) return;
        issue(composeInPlace(v, on));
    });
}

void PlacementPage::showValues(const PropertySnapshot& p) {
    for (QWidget* w : std::initializer_list<QWidget*>{activated_, inPlace_})
        w->setEnabled(p.hasPart);
    // The place-inside list is refilled at every load.
    const PlacementPageValues& pl = p.placement;
    std::vector<std::string> choices = placementChoices(pl.objectNames, pl.name);
    // The combo is cleared and refilled only when the list differs from insideShown_, which
    // records what the combo holds.
    if (choices != insideShown_) {
        inside_->clear();
        QStringList items;
        for (const std::string& n : choices)
            items << q(n);
        inside_->addItems(items);
        insideShown_ = std::move(choices);
    }
    inside_->setCurrentIndex(
        pl.insideName.empty() ? 0 : std::max(0, inside_->findText(q(pl.insideName))));
    const double place[6] = {pl.x, pl.y, pl.z, pl.alpha, pl.beta, pl.gamma};
    setNumbers(placeValues_.edits, place, 6);
    activated_->setChecked(pl.activated);
    inPlace_->setChecked(pl.inPlace);
}

bool PlacementPage::readPlacement(PlacementPageValues& v) {
    double p[6];
    if (!read(placeValues_.edits, p)) return false;
    v.x = p[0], v.y = p[1], v.z = p[2], v.alpha = p[3], v.beta = p[4], v.gamma = p[5];
    // Index 0 is read as no container and stored as an empty name, mirroring how showValues
    // selects it.
    v.insideName = inside_->currentIndex() > 0 ? s(inside_->currentText()) : std::string();
    return true;
}

void PlacementPage::applyPlacement() {
    PlacementPageValues v = snap_.placement;
    if (readPlacement(v)) issue(composePlacement(v));
}
