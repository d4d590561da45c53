#pragma once
// The single-instance mutex: held from start-up until the process ends, or until it is
// handed over to the program that replaces this one.

namespace zeplar {

// False when another copy of the program holds the mutex.
bool claim_single_instance();

// Lets go of the mutex, so that a successor started now can claim it.
void release_single_instance();

} // namespace zeplar
