/*
 * Clears the helper's pointer to a dying backend before it can dangle.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/SoundHelper.h"

namespace engine {

AudioBackend::~AudioBackend() { SoundHelper::Forget(this); }

}  // namespace engine
