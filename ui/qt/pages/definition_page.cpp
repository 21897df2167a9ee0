#include "ui/qt/pages/definition_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "command/interpreter/aliases.h"
#include "engine/model/current_objects.h"
#include "parts/part_list.h"
#include "parts/templates/define_params.h"
#include "ui/qt/main_window.h"

DefinitionPage::DefinitionPage(const PageContext& context)
    : PropertyPage(context, "Definition", "Apply Now") {
    glass_ = new QComboBox(this);
    glass_->setObjectName("glass");
    addRow(new QLabel("Optical Material", this), glass_);
    mediumOwner_ = new QLineEdit(this);
    mediumOwner_->setObjectName("medium");
    mediumOwner_->setReadOnly(true);
    addRow(new QLabel("Inside", this), mediumOwner_);
    defValues_ = addValues({}, DefinitionPageValues::kValues, "value");
    addApply([this] { applyDefinition(); });
}

void DefinitionPage::showValues(const PropertySnapshot& p) {
    const DefinitionPageValues& d = p.definition;
    // Long lists are put in again only when they changed: a catalog holds thousands of glasses.
    if (d.glassNames != glassShown_) {
        glass_->clear();
        QStringList items;
        for (const std::string& g : d.glassNames)
            items << q(g);
        glass_->addItems(items);
        glassShown_ = d.glassNames;
    }
    glass_->setCurrentIndex(d.glassSelection);
    mediumOwner_->setText(q(d.mediumOwner));
    setLabels(defValues_.labels, d.labels);
    setNumbers(defValues_.edits, d.values.data(), d.values.size());
    nameField()->setText(q(d.objectName));
}

void DefinitionPage::applyDefinition() {
    if (!snap_.hasPart) return;
    DefinitionPageValues v = snap_.definition;
    double values[DefinitionPageValues::kValues];
    if (!read(defValues_.edits, values)) return;
    std::copy(values, values + DefinitionPageValues::kValues, v.values.begin());
    v.glassSelection = glass_->currentIndex();
    const ComposedCommands c = composeDefinition(v);
    if (!c.ok()) {
        refuse(c.refusal);
        return;
    }
    // IssueDefineCommand: the part is marked for redefinition by the define it runs. The
    // selected object is the one the page shows, found again by its name.
    const CPart* part = thePartList ? thePartList->FindPart(label_) : nullptr;
    if (!part || !part->geometry) return;
    setViewObject(part->geometry->number);
    std::string text = c.texts.front();
    std::string path;
    const int ready = main_.document().Metamorph(viewObject, &defineParams, &path);
    if (ready == 0) return;
    if (ready == -1) {
        // A polygon net is not redefined: its glass is changed.
        const std::size_t eq = text.find('=');
        std::string glass;
        if (eq != std::string::npos) glass = text.substr(eq, text.find(' ', eq) - eq);
        text = "material/glass/name" + glass + " " + objectLabel(viewObject);
        defineParams.paramCount = 0;
    }
    main_.IssueCommandText(text);
}
