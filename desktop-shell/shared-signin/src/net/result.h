// A value or the reason there is none; the library's failure-carrying return type.
#pragma once

#include "base/result.h"

namespace tamvo::signin {

template <class T, class E>
using Result = base::Result<T, E>;

using base::Failure;
using base::failure;

}  // namespace tamvo::signin
