#pragma once
// What the status field and the log say about a dial: a text for each connection state, and
// the status text for each error of the dial-up service.

// The empty text for a state that has none (18, the projection-complete notice, among them).
const char* DialStateText(int state);

// The status text of an error code; codes without one of their own share the last.
const char* DialErrorStatusText(int code);
