#pragma once

namespace eng {
class Component;
}

namespace Services {

// The store's in-app review.
class IAppStoreService {
public:
    virtual ~IAppStoreService() = default;
    // host runs the review routine and must stay alive while it runs.
    virtual void ShowRateUsDialog(eng::Component& host) = 0;
};

}  // namespace Services
