/*
 * Lays out the Extent page with the base page's row helpers and moves its values between the
 * sheet's shared snapshot and the widgets. The constructor adds the two checks, the four hole
 * fields, the hole-type radios and the six extent fields in that order, then the apply button.
 * showValues fills these widgets from the snapshot's extent. applyExtent copies that extent,
 * overwrites the numbers and hole type from the page, and hands the composed command to issue.
 */
#include "ui/qt/pages/extent_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>

ExtentPage::ExtentPage(const PageContext& context) : PropertyPage(context, "Extent", "Apply Now") {
    outside_ = new QCheckBox("Outside", this);
    insideCheck_ = new QCheckBox("Inside", this);
    // Display only: a click puts the loaded state back.
    connect(outside_, &QCheckBox::clicked, this,
            [this] { outside_->setChecked(snap_.extent.outside); });
    connect(insideCheck_, &QCheckBox::clicked, this,
            [this] { insideCheck_->setChecked(snap_.extent.inside); });
    addRow(outside_, insideCheck_);
    holeValues_ = addValues({"Hole X center", "X half-size", "Y center", "Y half-size"}, 4, "hole");
    holeType_ = addRadios("Hole", {"None", "Rectangular", "Oval"}, "holeType");
    extentValues_ = addValues(
        {"X minimum", "X maximum", "Y minimum", "Y maximum", "Z minimum", "Z maximum"}, 6, "value");
    addApply([this] { applyExtent(); });
}

void ExtentPage::showValues(const PropertySnapshot& p) {
    const ExtentPageValues& e = p.extent;
    outside_->setChecked(e.outside);
    insideCheck_->setChecked(e.inside);
    const double hole[4] = {e.holeXCenter, e.holeXHalf, e.holeYCenter, e.holeYHalf};
    setNumbers(holeValues_.edits, hole, 4);
    checkRadio(holeType_, e.holeType);
    // The hole radios and fields are filled even when the surface has no hole section, but they
    // are then disabled so they cannot be edited.
    for (QAbstractButton* b : holeType_->buttons())
        b->setEnabled(e.holeSection);
    for (QLineEdit* h : holeValues_.edits)
        h->setEnabled(e.holeSection);
    const double ext[6] = {e.xMin, e.xMax, e.yMin, e.yMax, e.zMin, e.zMax};
    setNumbers(extentValues_.edits, ext, 6);
}

void ExtentPage::applyExtent() {
    // Copying the snapshot keeps the outside, inside and hole-section flags as loaded, because the
    // page never reads them back.
    ExtentPageValues v = snap_.extent;
    double hole[4], ext[6];
    // The hole fields are read first, so a bad hole number is the one reported. On any failure
    // read has already shown its box and nothing is issued.
    if (!read(holeValues_.edits, hole) || !read(extentValues_.edits, ext)) return;
    v.holeXCenter = hole[0], v.holeXHalf = hole[1], v.holeYCenter = hole[2], v.holeYHalf = hole[3];
    // With no hole radio checked, checkedId gives -1, and that value is passed on unchanged.
    v.holeType = holeType_->checkedId();
    v.xMin = ext[0], v.xMax = ext[1], v.yMin = ext[2], v.yMax = ext[3], v.zMin = ext[4],
    v.zMax = ext[5];
    issue(composeExtent(v));
}
