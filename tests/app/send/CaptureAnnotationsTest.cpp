#include "app/send/CaptureAnnotations.h"

#include <gtest/gtest.h>

#include "annotation/Annotation.h"
#include "imaging/DibBMP.h"
#include "tests/support/LogRecorder.h"

TEST(CaptureAnnotationsTest, DrawsTheAnnotationFoundByNameAndSkipsAMissingOne) {
    AnnotationList list;
    list.push_back(std::make_unique<CAnnotation>());
    list.back()->m_strName = "Front Door";
    list.back()->m_strCaption = "Front";
    list.back()->m_crText = 0x00FFFFFF;  // on a black image
    CLogRecorder log;
    CCaptureAnnotations annotations(list, log);

    CDibBMP image;
    ASSERT_TRUE(image.SetDib(image.m_pCodec->CreateDib(64, 32, nullptr, 24)));
    const DibBlock blank = image.m_hDib;
    EXPECT_FALSE(annotations.AnnotateCapture("Back Door", image));
    EXPECT_EQ(image.m_hDib, blank);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_TRUE(annotations.AnnotateCapture("FRONT DOOR", image));
    EXPECT_NE(image.m_hDib, blank);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Annotating the image."});
}
