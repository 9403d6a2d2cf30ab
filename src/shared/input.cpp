/*
 * Init and reset both overwrite the input with a value-initialized SessionInput.
 */
#include "shared/input.h"

void input_init(SessionInput* input) { *input = SessionInput{}; }

void input_reset(SessionInput* input) { input_init(input); }

void input_free(SessionInput*) {}
