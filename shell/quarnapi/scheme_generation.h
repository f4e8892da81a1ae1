#pragma once
// A counter shared by every process of the session that moves on whenever the colour scheme is
// saved, so readers can keep the scheme cached and still see a change at once.
#include <cstdint>

namespace quarnel::store {

std::uint32_t SchemeGeneration();
void BumpSchemeGeneration();

}  // namespace quarnel::store
