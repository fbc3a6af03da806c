#pragma once
// The brand picker PesquisaMarcasMarca and the inspection-remark picker
// PesquisaVistoriasMarca: a list of every brand (remark) in description order in which rows are
// tagged, with the tag buttons, the show modes and the record form of the register. The tags
// are left in the caller's tag set, emptied when the picker opens.

#include "orders/item_tags.h"
#include "shell/ui/procedure_window.h"

#include <QString>

#include <memory>

class QListWidget;
class QPushButton;

namespace platform::tables {
class TableInstance;
}

namespace orders {

struct TagPickerKind;

class TagPicker final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    // `tags` receives the picker's tags; without it the picker keeps its own.
    TagPicker(shell::ProcedureContext& context, const TagPickerKind& kind, TagSet* tags,
              QWidget* parent = nullptr);
    ~TagPicker() override;

    const TagSet& tags() const { return *m_tags; }
    QListWidget* list() const { return m_list; }
    // 0 all rows, 1 tagged only, 2 untagged only.
    int showMode() const { return m_showMode; }

    // The buttons' actions.
    void toggleSelected();
    void tagAll();
    void untagAll();
    void reverseTags();
    void cycleShowMode();
    void callForm(shell::Request request);

    // Moves the highlight as the list's keys and the toolbar's moves do.
    void move(int code);

protected:
    void onOpened() override;
    void onToolbar(int code) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        std::int64_t position = 0;
        QString description;
    };
    std::vector<Row> readAll(bool* failed = nullptr);
    std::vector<QString> taggedDescriptions(const TagSet& tags);
    bool withinLimit(const TagSet& tags);
    void reload(std::int64_t keepPosition);
    void applyFrameToolbar();
    std::int64_t selectedPosition() const;

    const TagPickerKind& m_kind;
    TagSet m_ownTags;
    TagSet* m_tags;
    platform::tables::TableInstance* m_table = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_show = nullptr;
    int m_showMode = 0;
};

// The pickers over MARCA and VISTORIA.
TagPicker* makeBrandPicker(shell::ProcedureContext& context, TagSet* tags);
TagPicker* makeRemarksPicker(shell::ProcedureContext& context, TagSet* tags);

} // namespace orders
