// Test code only: the stand-in's environment. It makes the controller from
// the message loop, as the runtime completes its work, and once the program
// has it, starts the steps of the script the environment names.
#pragma once

#include "com_object.h"

namespace stand_in {

class Environment : public ComObject<Environment, ICoreWebView2EnvironmentVtbl> {
public:
    Environment();
    static bool answers(REFIID iid);

private:
    static const ICoreWebView2EnvironmentVtbl& table();
};

}  // namespace stand_in
