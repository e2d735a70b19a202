#include "startup/shell.h"

#include "game/main_menu.h"
#include "game/top_bar.h"
#include "setup/layers.h"
#include "storage/options.h"

namespace orv {

void rebuildShell(Layers& layers, const ScreenFeatures& features) {
    auto& [background, sg, pg, tg, mg] = layers;
    if (mg) {
        if (mg->bar) mg->bar->removeSelf();
        mg->removeSelf();
        mg.reset();
    }
    if (!sg || !tg) return; // no layers: the game has not started

    mg = std::make_shared<MainGroup>();
    mg->name = "mg";
    sg->insert(mg);

    if (auto bar = createTopBar(features)) {
        // On a 3:2 screen the stretched stage squashes everything; the bar
        // alone gets its height back.
        if (!features.rules.device.isTall)
            bar->yScale *= static_cast<float>(features.rules.regularIphoneScale);
        mg->bar = bar;
        tg->insert(bar);
    }
    if (auto menu = createMainMenu(features)) {
        mg->main = menu;
        mg->insert(menu);
    }
    if (mg) mg->currentSlideType = SlideType::MainMenu;
}

} // namespace orv
