/*
 * Keeps the object tree: a root item with one child per object, whose text is label(kind) plus an
 * optional suffix, and a SurfaceN child for each of its surfaces. A fill runs BeginFill, then Fill
 * for each object, then FinishFill, which deletes the items that no Fill named this time. entries_
 * lists the object items in insertion order, byText_ maps a text to its first item, and suffixed_
 * counts the texts not ending in ')', which decides whether a lookup may use the map. Selections,
 * double clicks and renames leave through the onSelected, onDoubleClicked and onRename callbacks.
 */
#include "ui/qt/object_tree.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "ui/core/shell_text.h"
#include "ui/qt/pictures.h"

namespace {

// Hands the edited text to the tree's rename instead of storing it in the item.
class RenameDelegate : public QStyledItemDelegate {
  public:
    explicit RenameDelegate(ObjectTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        QStyledItemDelegate::setEditorData(editor, index);
        // The label is taken from the item's text when the editor opens, so the rename can name
        // the object as it was before the edit.
        labelBefore_ = labelOfItemText(index.data().toString().toStdString());
    }
    // Nothing is written into the model, so the item keeps its old text until the rename's
    // commands refresh the tree; a missing callback or an editor that is not a line edit drops the
    // edit.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit || !tree_->onRename) return;
        // Both strings are copied into the queued call, since labelBefore_ belongs to the delegate
        // and the next edit may overwrite it before the call runs.
        const std::string before = labelBefore_;
        const std::string text = edit->text().toStdString();
        // The rename runs commands that refresh this tree; let the editor close first.
        QMetaObject::invokeMethod(
            tree_, [tree = tree_, before, text] { tree->onRename(before, text); },
            Qt::QueuedConnection);
    }

  private:
    ObjectTree* tree_;
    mutable std::string labelBefore_;
};

} // namespace

ObjectTree::ObjectTree(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    header()->hide();
    setItemDelegate(new RenameDelegate(this));
    // Editing starts with the edit key or a click on an item that is already selected, so a single
    // click on another item only selects it.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { selectionChanged(current); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        if (onDoubleClicked) onDoubleClicked();
    });
    ResetTree();
}

void ObjectTree::ResetTree() {
    // Signals are blocked so clearing the items reports no selection change through
    // selectionChanged.
    const QSignalBlocker block(this);
    clear();
    entries_.clear();
    byText_.clear();
    suffixed_ = 0;
    lastAdded_ = nullptr;
    selectedItem_ = selectedSurfaceItem_ = nullptr;
    selectedLabel_.clear();
    selectedSurface_ = 1;
    root_ = new QTreeWidgetItem(this, QStringList(kTreeRootText));
    root_->setIcon(0, picture(kRootPicture));
    root_->setExpanded(true);
}

// The icons are made on first use, kObjectPictureCount + 1 of them, the last one serving any index
// outside 0 to kObjectPictureCount - 1; for example, index -1 and index kObjectPictureCount both
// give pictures_[kObjectPictureCount].
const QIcon& ObjectTree::picture(int index) {
    if (pictures_.empty())
        for (int i = 0; i <= kObjectPictureCount; ++i)
            pictures_.push_back(objectPicture(i));
    return pictures_[static_cast<std::size_t>(index >= 0 && index < kObjectPictureCount ? index : kObjectPictureCount)];
}

void ObjectTree::BeginFill() {
    // Starts a fill: only the texts Fill records from here on survive FinishFill.
    seenTexts_.clear();
}

QTreeWidgetItem* ObjectTree::FindItemByPrefix(const QString& text) const {
    // Without suffixes every text is label(kind): one that begins with another whole text
    // equals it, so the first item of that text is the first match.
    if (suffixed_ == 0 && text.endsWith(')') && text.indexOf('(') == text.lastIndexOf('(')) {
        auto it = byText_.constFind(text);
        return it == byText_.constEnd() ? nullptr : it.value();
    }
    // Otherwise the first entry, in insertion order, whose text starts with the given text wins;
    // SelectTreeItem's label followed by "(" takes this path, as it does not end in ')'.
    for (const auto& e : entries_)
        if (e.text.startsWith(text)) return e.item;
    return nullptr;
}

void ObjectTree::forget(QTreeWidgetItem* item) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->item != item) continue;
        // A text without a closing ')' is a suffixed one; lowering suffixed_ lets the map lookup
        // return once none remain.
        if (!it->text.endsWith(')')) --suffixed_;
        const QString text = it->text;
        entries_.erase(it);
        // If the map pointed at this item, it is moved to the next entry with the same text, so it
        // stays on the first one in insertion order.
        if (byText_.value(text) == item) {
            byText_.remove(text);
            for (const auto& e : entries_)
                if (e.text == text) {
                    byText_.insert(text, e.item);
                    break;
                }
        }
        break;
    }
    // lastAdded_ must not point at a deleted item when FinishFill scrolls to it.
    if (lastAdded_ == item) lastAdded_ = nullptr;
}

void ObjectTree::addSurfaces(QTreeWidgetItem* item, int surfaceCount) {
    // Children are named Surface1 to SurfaceN; a count of zero or less adds none.
    for (int i = 1; i <= surfaceCount; ++i) {
        auto* child = new QTreeWidgetItem(item, QStringList(QString("Surface%1").arg(i)));
        child->setIcon(0, picture(kSurfacePicture));
        child->setExpanded(true);
    }
}

int ObjectTree::Fill(const std::string& label, const std::string& kindName, int image,
                     int surfaceCount, const std::string& suffix) {
    const QString text = QString::fromStdString(treeItemText(label, kindName, suffix));
    // An existing item whose text starts with this one counts as the same object: it is only
    // marked seen and 2 is returned, while a new item returns 1.
    QTreeWidgetItem* found = FindItemByPrefix(text);
    seenTexts_.insert(text);
    if (found) return 2;
    const QSignalBlocker block(this);
    auto* item = new QTreeWidgetItem(root_, QStringList(text));
    item->setIcon(0, picture(image));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    addSurfaces(item, surfaceCount);
    root_->setExpanded(true);
    item->setExpanded(true);
    entries_.push_back({text, item});
    // Only the first item of a text is mapped, matching the first match of the linear scan.
    if (!byText_.contains(text)) byText_.insert(text, item);
    if (!text.endsWith(')')) ++suffixed_;
    // Scrolled into view when the fill is finished (the last item added is the one seen).
    lastAdded_ = item;
    return 1;
}

void ObjectTree::FinishFill() {
    // Stale items are gathered first, since forget erases from entries_, which the first loop
    // walks.
    std::vector<QTreeWidgetItem*> stale;
    for (const auto& e : entries_)
        if (!seenTexts_.contains(e.text)) stale.push_back(e.item);
    for (QTreeWidgetItem* item : stale) {
        // Deleting the selected object, or the object that owns the selected surface, clears both
        // selection pointers so neither is left pointing at a deleted item.
        if (item == selectedItem_ || item->indexOfChild(selectedSurfaceItem_) >= 0)
            selectedItem_ = selectedSurfaceItem_ = nullptr;
        forget(item);
        const QSignalBlocker block(this);
        delete item;
    }
    seenTexts_.clear();
    if (lastAdded_) scrollToItem(lastAdded_);
    lastAdded_ = nullptr;
}

bool ObjectTree::SelectTreeItem(const std::string& label, int surface) {
    // Returns false, with selectedItem_ null, for an empty label or a label with no item.
    QTreeWidgetItem* current = currentItem();
    QTreeWidgetItem* item =
        label.empty() ? nullptr : FindItemByPrefix(QString::fromStdString(label + "("));
    selectedItem_ = item;
    if (!item) return false;
    // Surfaces count from 1, so surface 3 walks from child 0 to child 2; a collapsed or childless
    // object is selected whole, keeping the asked surface number (at least 1).
    if (item->isExpanded() && item->childCount() > 0) {
        QTreeWidgetItem* object = item;
        item = object->child(0);
        for (int i = 1; i < surface && item; ++i) {
            const int next = object->indexOfChild(item) + 1;
            item = next < object->childCount() ? object->child(next) : nullptr;
        }
        // An object without that surface (the last selection was surface 3 of a lens, the new
        // object a mirror) is selected whole, so the selection and the property sheet follow it
        // instead of staying on the old object.
        if (!item) {
            item = object;
            surface = 1;
        }
    }
    selectedSurface_ = surface < 1 ? 1 : surface;
    // Setting the current item fires currentItemChanged, so selectionChanged recomputes the
    // selection and calls onSelected; selecting the current item again fires nothing.
    if (item && item != current) setCurrentItem(item);
    return true;
}

void ObjectTree::selectionChanged(QTreeWidgetItem* current) {
    if (!current || current == root_) return;
    if (current->parent() == root_) {
        selectedItem_ = current;
        // Clicking an object selects it together with its first surface; an object with no
        // surfaces reports surface 1.
        selectedSurfaceItem_ = current->childCount() > 0 ? current->child(0) : nullptr;
    } else {
        selectedItem_ = current->parent();
        selectedSurfaceItem_ = current;
    }
    selectedSurface_ = selectedSurfaceItem_
                           ? surfaceNumberOfItemText(selectedSurfaceItem_->text(0).toStdString())
                           : 1;
    selectedLabel_ = labelOfItemText(selectedItem_->text(0).toStdString());
    if (onSelected) onSelected(selectedLabel_, selectedSurface_);
}

void ObjectTree::editItem(QTreeWidgetItem* item) {
    // The root is never renamed.
    if (item && item != root_) QTreeWidget::editItem(item, 0);
}
