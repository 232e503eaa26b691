/*
 * Gives access to one shared signal per kind of data change, each created on the first call for
 * it.
 */
#include "game/core/DataEvents.h"

namespace Events::DataEvents {

eng::Signal<>& DataEvents::OnPlantsDataChanged()
{
    static eng::Signal<> signal;
    return signal;
}

eng::Signal<>& DataEvents::OnBallsDataChanged()
{
    static eng::Signal<> signal;
    return signal;
}

eng::Signal<>& DataEvents::OnPinsDataChanged()
{
    static eng::Signal<> signal;
    return signal;
}

}  // namespace Events::DataEvents
