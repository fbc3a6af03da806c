#pragma once
// CadastraItensServico: the form of one garment of an order (an ITENS row), called by the order
// form in its context with the order in the SERVICO buffer and the shop settings in the USUARIO
// buffer. The garment, fabric and colour come from catalogue lists, brands and inspection
// remarks from two pickers or typed; the quantity and unit price price the item and move the
// order's forecast date; the camera group may photograph the garment.

#include "orders/item_tags.h"
#include "orders/ui/camera.h"
#include "shell/frames/ui/form_window.h"

#include <QTemporaryDir>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class CadastraItensServico;
}

namespace platform::tables {
template <class R>
class TableDef;
}

namespace startup {
struct ItensRecord;
}

namespace orders {

class TagPicker;
enum class ItemCheck;

class CadastraItensServico final : public shell::frames::FormWindow {
    Q_OBJECT
public:
    CadastraItensServico(shell::ProcedureContext& context, CameraFactory camera = makeQtCamera,
                         QWidget* parent = nullptr);
    ~CadastraItensServico() override;

    // The file of the picture taken in this call; empty before "Fotografar" succeeded.
    const QString& capturedPhotoPath() const { return m_capturedPath; }
    // The camera's zoom level: 0 the device's own size, -1 800x600, -2 640x480, -3 320x240.
    int zoomLevel() const { return m_zoomLevel; }

protected:
    bool beforeOpen() override;
    std::optional<shell::frames::Refusal> validate() override;
    void recordShown() override;
    void onOpened() override;
    void onClosing() override;
    QString recordWords() const override { return QStringLiteral("esta peça"); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureBlankCatalogueRows();
    bool refuseEmptyCatalogue();
    // The lists again from the catalogue; at the opening the item's copy is taken after them.
    void fillCatalogueLists(bool opening);
    void onQuantitySelected();
    QWidget* refuseMissingEntry(ItemCheck check);
    bool onQuantityAccepted();
    bool onUnitPriceAccepted();
    bool priceItem();
    bool refuseNegativePrice();
    void pickBrands();
    void pickRemarks();
    template <class R, class Control>
    void pickTags(TagPicker* (*make)(shell::ProcedureContext&, TagSet*), TagSet& tags,
                  const platform::tables::TableDef<R>& table, QString R::*description,
                  QString startup::ItensRecord::*field, int width, Control* control);
    void setUpCamera();
    void startCamera();
    void takePhoto();
    void zoomOut();
    void zoomIn();
    void showTotal();

    std::unique_ptr<Ui::CadastraItensServico> m_ui;
    std::unique_ptr<Camera> m_camera;
    QTemporaryDir m_photoFolder;   // the pictures of this call, gone with the form
    QString m_capturedPath;
    QSize m_nativeSize;
    int m_zoomLevel = 0;
    TagSet m_brandTags;
    TagSet m_remarkTags;
};

// Registers "CadastraItensServico" and "PesquisaVistoriasMarca" in app.services.procedures (a
// procedure a test registered first is kept).
void installItemProcedures(shell::AppState& app);

} // namespace orders
