#pragma once

namespace Services {

// The store an Android build is published in.
enum class AndroidAppMarket { GooglePlay = 0, AmazonAppstore = 1 };

}  // namespace Services
