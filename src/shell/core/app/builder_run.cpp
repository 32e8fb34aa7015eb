#include <cstdlib>
#include <utility>

#include "shell/core/api/builder.h"
#include "shell/core/app/core_app.h"
#include "shell/core/base/fatal.h"

namespace shell {

Status Builder::run(ApplicationContext context) && {
    const auto& identity = context.context.config.identity;
    VELINOR_TRY_ASSIGN(auto platform, create_platform(PlatformStartup{
                                          identity.identifier,
                                          identity.product_name.value_or(identity.identifier)}));
    CoreApp app(std::move(context.context), std::move(platform), second_start_hook_);
    VELINOR_TRY_ASSIGN(const auto started, app.start(std::move(context.web)));
    if (started == CoreApp::Start::HandedOver) std::exit(0);

    if (auto setup = setup_hook_(app); !setup) {
        fatal("Failed to setup app", "error encountered during setup hook: " + setup.error().text);
    }
    std::exit(app.run());
}

}  // namespace shell
