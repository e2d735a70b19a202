#include "startup/shell.h"

#include "setup/layers.h"
#include "startup/subsystems.h"
#include "storage/options.h"

namespace orv {

void rebuildShell(const ScreenFeatures& features) {
    auto& [background, sg, pg, tg, mg] = features.layers;
    if (mg) {
        if (mg->bar) mg->bar->removeSelf();
        mg->removeSelf();
        mg.reset();
    }
    if (!sg || !tg) return; // no layers: start-up has not run

    mg = std::make_shared<MainGroup>();
    mg->name = "mg";
    sg->insert(mg);

    if (auto bar = calls::callCreateTopBar(features)) {
        // On a 3:2 screen the stretched stage squashes everything; the bar
        // alone gets its height back.
        if (!features.options.device.isTall)
            bar->yScale *= static_cast<float>(features.options.regularIphoneScale);
        mg->bar = bar;
        tg->insert(bar);
    }
    if (auto menu = calls::callCreateMainMenu(features)) {
        mg->main = menu;
        mg->insert(menu);
    }
    if (mg) mg->currentSlideType = SlideType::MainMenu;
}

} // namespace orv
