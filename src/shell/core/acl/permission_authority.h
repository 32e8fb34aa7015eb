// What page scripts may call on the native side.
#pragma once

namespace shell {

struct PermissionAuthority {};

}  // namespace shell
