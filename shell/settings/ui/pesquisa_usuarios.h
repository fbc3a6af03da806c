#pragma once
// Pesquisa_usuarios: the browse of the shop settings (table USUARIO, one record at most),
// whose buttons insert, change and delete the record through Cadastra_usuarios.

#include "shell/frames/ui/browse_window.h"

namespace shell {

struct AppState;

class Pesquisa_usuarios final : public frames::BrowseWindow {
    Q_OBJECT
public:
    explicit Pesquisa_usuarios(ProcedureContext& context, QWidget* parent = nullptr);

    // The browse's settings: the list in the file's order painted yellow, one tab, the
    // standard rights and buttons, layout number 11.
    static frames::BrowseWindowSettings browseSettings();
};

// Makes "Pesquisa_usuarios" a procedure the main frame's menu starts.
void registerShopSettings(AppState& app);

} // namespace shell
