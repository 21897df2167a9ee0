/*
 * Shows and applies the Fresnel page's coating type and six constants. A type click runs
 * chooseFresnelType on a copy of the snapshot's values, writes the result back into the shared
 * snapshot and redisplays it, so the preset replaces anything typed in the constant fields. Apply
 * starts from that snapshot copy, reads all six fields and the checked type, and issues the
 * composed command.
 */
#include "ui/qt/pages/fresnel_surface_page.h"

#include <QButtonGroup>
#include <algorithm>

FresnelSurfacePage::FresnelSurfacePage(const PageContext& context)
    : PropertyPage(context, "Fresnel", "Apply Now") {
    coatType_ = addRadios("Type", {"None", "Fresnel", "Metal", "LWIRMetal"}, "type");
    consValues_ = addValues({"CONS1", "CONS2", "CONS3", "CONS4", "CONS5", "CONS6"}, 6, "value");
    addApply([this] { applyFresnel(); });
    connect(coatType_, &QButtonGroup::idClicked, this, [this](int id) {
        FresnelPageValues v = snap_.fresnel;
        chooseFresnelType(v, id);
        snap_.fresnel = v;
        showFresnel(v);
    });
}

void FresnelSurfacePage::showValues(const PropertySnapshot& p) {
    showFresnel(p.fresnel);
}

void FresnelSurfacePage::showFresnel(const FresnelPageValues& v) {
    checkRadio(coatType_, v.type);
    setNumbers(consValues_.edits, v.cons.data(), 6);
}

void FresnelSurfacePage::applyFresnel() {
    FresnelPageValues v = snap_.fresnel;
    double values[6];
    // One unreadable constant stops the apply after read's box, and the type is then not read.
    if (!read(consValues_.edits, values)) return;
    std::copy(values, values + 6, v.cons.begin());
    v.type = coatType_->checkedId();
    issue(composeFresnel(v));
}
