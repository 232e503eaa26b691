/*
 * Appends one entry per call to m_calls, the HasVibrator query included, so a test can compare the
 * whole sequence at once.
 */
#include "platform/haptics/RecordingHaptics.h"

namespace Platform {

void RecordingHaptics::LightImpact()
{
    m_calls.push_back({"LightImpact", 0});
}

void RecordingHaptics::MediumImpact()
{
    m_calls.push_back({"MediumImpact", 0});
}

void RecordingHaptics::Success()
{
    m_calls.push_back({"Success", 0});
}

void RecordingHaptics::Vibrate(std::int64_t milliseconds)
{
    // Kept exactly as passed: Vibrate(-5) records -5, although a device would do nothing.
    m_calls.push_back({"Vibrate", milliseconds});
}

void RecordingHaptics::VibrateDefault()
{
    m_calls.push_back({"VibrateDefault", 0});
}

void RecordingHaptics::Cancel()
{
    m_calls.push_back({"Cancel", 0});
}

bool RecordingHaptics::HasVibrator() const
{
    m_calls.push_back({"HasVibrator", 0});
    return m_hasVibrator;
}

}  // namespace Platform
