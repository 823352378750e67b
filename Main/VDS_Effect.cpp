/*
 * Empty default hooks, so an effect overrides only the calls it needs.
 */
#include "VDS_Effect.h"

namespace Vantor3D {

// Keeps the pointer; the text is not copied.
Effect::Effect(const char* name) : m_name(name) {}

Effect::~Effect() = default;

void Effect::init() {}

void Effect::start() {}

void Effect::update(float) {}

void Effect::sync(unsigned char, float) {}

}
