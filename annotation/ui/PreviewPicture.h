#pragma once
// The picture the Annotation dialog's preview draws on when there is no live video: sky over
// ground at the camera size most people use, so that texts and logo sit where they would.
class CDibBMP;

void DrawSamplePicture(CDibBMP& picture);
