#pragma once
// The thirteen segments. Each draws a whole frame for music time t and
// returns without presenting.

void Segment1(float t);
void Segment2(float t, float rawLevel); // rawLevel: left peak 0..32768, unscaled
void Segment3(float t);
void Segment4(float t);
void Segment5(float t);
void Segment6(float t);
void Segment7(float t);
void Segment8(float t);
void Segment9(float t);
void Segment10(float t);
void Segment11(float t);
void Segment12(float t);
void Segment13(float t);

// Persistent segment state (beatImage) back to its start value.
void ResetSegments();
