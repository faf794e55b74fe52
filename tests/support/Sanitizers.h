// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace Zandrel::Testing {

// Under AddressSanitizer a project at its limits (a million glyphs, four million pen
// samples) takes a minute or more to make, write and read again: such tests run in
// the Release build, and the same code runs under the sanitizers on small projects.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
inline constexpr const char* kAtTheLimitsInRelease =
    "a project at its limits takes minutes under AddressSanitizer; the Release build runs this test";

} // namespace Zandrel::Testing
