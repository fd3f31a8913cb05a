// The window shell's public API.
#pragma once

#include "shell/acl.h"
#include "shell/app.h"
#include "shell/background_task.h"
#include "shell/context.h"
#include "shell/invoke.h"
#include "shell/result.h"
#include "shell/runtime.h"
#include "shell/window.h"
