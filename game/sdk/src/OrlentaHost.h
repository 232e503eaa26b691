#pragma once

#include "eng/scene/Component.h"

namespace Services {

class Orlenta;

// The component on "[Orlenta]": runs the client's routines and forwards the
// per-frame hook. Created and destroyed by its Orlenta, which outlives it.
class OrlentaHost : public eng::Component {
public:
    ENG_COMPONENT(OrlentaHost)
    explicit OrlentaHost(Orlenta* client = nullptr) : m_client(client) {}

    void Update() override;

private:
    Orlenta* m_client;
};

}  // namespace Services
