#include "win_resources/application_manifest.h"

namespace win_resources {

std::string_view application_manifest() {
    // The token is the one the system's common-controls assembly is
    // published under; the loader binds the dependency by it.
    return R"(<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
    <dependency>
        <dependentAssembly>
            <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*" />
        </dependentAssembly>
    </dependency>
</assembly>
)";
}

}  // namespace win_resources
