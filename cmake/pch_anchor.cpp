// Only here so that the precompiled header of this target is built.
