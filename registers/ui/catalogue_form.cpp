// The catalogue record forms. Each .ui holds the form's sheet; its entries carry the names the
// system gives them ("ROU:Roupa"), which bind them to their fields.
#include "registers/ui/catalogue_form.h"

#include "shell/frames/ui/auto_complete_entries.h"
#include "shell/ui/control_names.h"
#include "startup/tables/cor.h"
#include "startup/tables/marca.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"
#include "startup/tables/vistoria.h"
#include "ui_cadastra_cor.h"
#include "ui_cadastra_marcas.h"
#include "ui_cadastra_roupa.h"
#include "ui_cadastra_tecido.h"
#include "ui_cadastra_vistorias.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace registers {

namespace frames = shell::frames;
namespace tables = platform::tables;

namespace {

// The kind supplies the write, delete, key-snapshot and unique-key hooks unchanged. New codes are
// auto-numbered on CHAVE_01, and the name field is both the only required field and the only
// search field.
frames::FormWindowSettings formSettings(const CatalogueKind& kind)
{
    frames::FormWindowSettings s;
    s.setup = {kind.form, {}, 2, true, true};
    s.layoutNumber = 11;
    s.form.update = kind.update;
    s.form.remove = kind.remove;
    s.form.snapKeys = kind.snapKeys;
    s.form.uniqueKeys = kind.uniqueKeys;
    s.form.autoNumberKey = QStringLiteral("CHAVE_01");
    s.navigationBar = true;
    // The browse hands over its order: 1 the name (the code on the first tab of brands and
    // remarks), 2 the description.
    s.handOverKeys = kind.coded
        ? QStringList{QStringLiteral("CHAVE_01"), QStringLiteral("CHAVE_02")}
        : QStringList{QStringLiteral("CHAVE_02")};
    s.noMatchShowsFirst = true;
    s.searchFields = CatalogueForm::searchFields(kind);
    s.requiredFields = {kind.nameField};
    return s;
}

// Builds the form's sheet from its .ui.
QTabWidget* buildSheet(Catalogue catalogue)
{
    // uic's setupUi parents the widgets to the sheet, so the temporary Ui object can go. The
    // entries are found again later by object name.
    auto* sheet = new QTabWidget;
    switch (catalogue) {
    case Catalogue::Roupa: Ui::CadastraRoupa().setupUi(sheet); break;
    case Catalogue::Tecido: Ui::CadastraTecido().setupUi(sheet); break;
    case Catalogue::Cor: Ui::CadastraCor().setupUi(sheet); break;
    case Catalogue::Marcas: Ui::CadastraMarcas().setupUi(sheet); break;
    case Catalogue::Vistorias: Ui::CadastraVistorias().setupUi(sheet); break;
    }
    shell::applyControlNames(sheet);
    return sheet;
}

} // namespace

// m_kind refers to the static kind entry that catalogueKind returns, the same one formSettings was
// built from.
CatalogueForm::CatalogueForm(shell::ProcedureContext& context, Catalogue catalogue,
                             std::function<bool()> mayInsert, QWidget* parent)
    : RegisterForm(context, formSettings(catalogueKind(catalogue)), std::move(mayInsert), parent),
      m_kind(catalogueKind(catalogue))
{
    tables::TableInstance& table = useCatalogueTable(frame(), catalogue);
    // The callback works on a copy of the table's buffer, lets primeCatalogueRecord fill it for
    // this kind, stores it back and reports success.
    attachTable(table, [this, &table] {
        tables::Record record = table.buffer();
        primeCatalogueRecord(m_kind, record);
        table.setBuffer(std::move(record));
        return true;
    });

    m_sheet = buildSheet(catalogue);
    // Every entry named after a field of the table shows that field.
    const QString prefix = m_kind.decl->prefix + QLatin1Char(':');
    for (auto* e : m_sheet->findChildren<QLineEdit*>()) {
        if (!e->objectName().startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString field = e->objectName().mid(prefix.size()).toUpper();
        const int index = m_kind.decl->fieldIndex(field);
        // An entry with the prefix whose rest names no field of the table is left unbound.
        if (index < 0)
            continue;
        fields().bindEntry(e, field);
        if (m_kind.decl->fields[static_cast<std::size_t>(index)].type
            == tables::FieldType::Byte)
            e->setValidator(new QIntValidator(0, 99, e));   // "@n02"
        // If several entries name the field, m_name keeps the last one found. If none does, m_name
        // stays nullptr, and setFirstField and the refusals get nullptr.
        if (field == m_kind.nameField)
            m_name = e;
    }
    // The name entry gets auto-completion under "?" plus its object name, for example
    // "?ROU:Roupa", in every catalogue except brands.
    if (m_name && m_kind.id != Catalogue::Marcas)
        autoComplete().add(m_name, QLatin1Char('?') + m_name->objectName());
    body()->addWidget(m_sheet);
    setSheet(m_sheet);
    setFirstField(m_name);
    resize(sizeHint());
}

CatalogueForm::~CatalogueForm() = default;

std::vector<frames::SearchField> CatalogueForm::searchFields(const CatalogueKind& kind)
{
    return {{kind.nameField, kind.nameLabel}};
}

tables::TableInstance& useCatalogueTable(shell::ProcedureFrame& frame, Catalogue catalogue)
{
    switch (catalogue) {
    case Catalogue::Roupa: return frame.useTable(startup::roupaTable());
    case Catalogue::Tecido: return frame.useTable(startup::tecidoTable());
    case Catalogue::Cor: return frame.useTable(startup::corTable());
    case Catalogue::Marcas: return frame.useTable(startup::marcaTable());
    case Catalogue::Vistorias: return frame.useTable(startup::vistoriaTable());
    }
    // This is reached only for a value outside the five enumerators, since each case returns.
    Q_UNREACHABLE();
}

QLineEdit* CatalogueForm::entry(const QString& field) const
{
    // qobject_cast gives nullptr when the field's control is not a QLineEdit.
    return qobject_cast<QLineEdit*>(fields().controlOf(field));
}

std::optional<frames::Refusal> CatalogueForm::validate()
{
    // The check runs on the table's current buffer, and a refusal points the user at the name
    // entry.
    if (const auto refused = catalogueRefusal(m_kind, form().table().buffer()))
        return frames::Refusal{*refused, m_name};
    return std::nullopt;
}

shell::ProcedureWindow::Factory catalogueFormFactory(Catalogue catalogue,
                                                      std::function<bool()> mayInsert)
{
    // The lambda holds its own copy of mayInsert, and each call builds a new form.
    return [catalogue, mayInsert](shell::ProcedureContext& context) -> shell::ProcedureWindow* {
        return new CatalogueForm(context, catalogue, mayInsert);
    };
}

} // namespace registers
