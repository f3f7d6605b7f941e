/*
 * Paints a line of text onto a board texture and builds the sign that carries it. NameBoard
 * creates the object, hangs a wooden frame on it and adds a second model with two faces, textured
 * by SignFace. SignFace passes the painting to a deferred texture, whose callback runs draw with
 * its own copy of the text.
 */
#include "assets/Signs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <stb_truetype.h>

#include "assets/Models.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/ui/Font.h"

namespace hm::content {

namespace {
constexpr int kFaceWidth = 1024, kFaceHeight = 256;  // the board's 4:1
const Color kBoard = Color::Hex(0xf3ead2);
const Color kLetters = Color::Hex(0x2b3a2a);
const Color kEdge = Color::Hex(0x6d4b2a);
const Color kPost = Color::Hex(0x5a3d22);

void draw(Texture2D& t, const std::string& text) {
    for (int y = 0; y < kFaceHeight; ++y)
        for (int x = 0; x < kFaceWidth; ++x) {
            // A painted rim round the board.
            const bool rim = x < 14 || y < 14 || x >= kFaceWidth - 14 || y >= kFaceHeight - 14;
            t.SetPixel(x, y, rim ? kEdge : kBoard);
        }
    const Font* font = Font::Default(true);
    // Without a font or text the board stays blank, with its rim.
    if (!font || text.empty()) return;
    // The largest size that keeps the line within the rim, caps at most 60 % of the board.
    float size = kFaceHeight * 0.6f / 0.73f;
    auto width = [&](float s) {
        float w = 0.0f;
        for (size_t i = 0; i < text.size(); ++i) {
            // Each byte counts as one character code; the unsigned cast keeps bytes above 127 from
            // turning negative.
            w += font->advance(static_cast<unsigned char>(text[i]), s);
            if (i + 1 < text.size()) w += font->kerning(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1]), s);
        }
        return w;
    };
    // Leaves 896 pixels for the line. Text that measures 1792 at full size is drawn at half of it.
    const float room = kFaceWidth - 2.0f * 64.0f;
    if (const float w = width(size); w > room) size *= room / w;
    const float scale = font->scaleFor(size);
    // Measured again because size may have shrunk.
    float pen = (kFaceWidth - width(size)) * 0.5f;
    // The caps' middle on the board's middle (DejaVu's caps are 0.73 em).
    const float baseline = kFaceHeight * 0.5f - 0.73f * size * 0.5f;
    for (size_t i = 0; i < text.size(); ++i) {
        const int cp = static_cast<unsigned char>(text[i]);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&font->info(), cp, scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has an empty box: nothing is drawn, but the pen still advances below.
        if (w > 0 && h > 0) {
            std::vector<unsigned char> bmp(static_cast<size_t>(w * h));
            stbtt_MakeCodepointBitmap(&font->info(), bmp.data(), w, h, w, scale, scale, cp);
            // The pen keeps its fraction and is rounded per letter, so rounding errors do not add
            // up along the line.
            const int left = static_cast<int>(std::lround(pen)) + x0;
            // Bitmap rows run top-down from y0 below the baseline's top; the texture's rows bottom-up.
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) {
                    // y0 is negative above the baseline: with the baseline at 51 and y0 at -153,
                    // the first row lands on 204.
                    const int x = left + c, y = static_cast<int>(std::lround(baseline)) - (y0 + r);
                    if (x < 0 || y < 0 || x >= kFaceWidth || y >= kFaceHeight) continue;
                    const float a = bmp[static_cast<size_t>(r * w + c)] / 255.0f;
                    // Blending by coverage smooths the edges and keeps what a neighbouring letter
                    // has already drawn.
                    if (a > 0.0f) t.SetPixel(x, y, Color::Lerp(t.GetPixel(x, y), kLetters, a));
                }
        }
        pen += font->advance(cp, size);
        if (i + 1 < text.size()) pen += font->kerning(cp, static_cast<unsigned char>(text[i + 1]), size);
    }
}
}  // namespace

TexturePtr SignFace(const std::string& text) {
    auto t = Texture2D::Deferred(kFaceWidth, kFaceHeight, TextureFormat::RGBA8, true,
                                 [text](Texture2D& tex) { draw(tex, text); }, "Sign " + text);
    // Clamping keeps filtering at the border from picking up the opposite edge.
    t->wrapMode = WrapMode::Clamp;
    return t;
}

SceneObject* NameBoard(Scene& s, Transform* parent, const std::string& name, const std::string& text, const Vec3& at,
                       float yaw) {
    SceneObject* sign = s.CreateObject(name, parent);
    sign->transform().SetPositionAndRotation(at, QuatFromEuler({0, yaw, 0}));
    // The board's frame between two posts (beside it, so they hide none of the name), in the
    // models' vertex colours.
    ModelBuilder frame;
    // The posts start at y 0, so at is the sign's foot; mid is the height of the board's centre.
    const float mid = kSignTop - kSignHeight * 0.5f;
    for (float x : {-1.0f, 1.0f})
        frame.AddBox({x * (kSignWidth * 0.5f + 0.17f), (kSignTop + 0.15f) * 0.5f, 0}, {0.2f, kSignTop + 0.15f, 0.2f}, kPost);
    // The edge board reaches 0.08 past the face on each side and the posts begin at 0.07, so they
    // overlap slightly and leave no gap.
    frame.AddBox({0, mid, 0}, {kSignWidth + 0.16f, kSignHeight + 0.16f, 0.12f}, kEdge);
    AddModel(s, &sign->transform(), "Frame", frame.Build("SignFrame"));
    // The face on both sides, just off the board.
    ModelBuilder faces;
    const MeshPtr quad = MeshBuilder::Quad(kSignWidth, kSignHeight);
    // The edge board's surface is at 0.06, so 0.07 keeps the face from flickering against it.
    faces.Add(*quad, glm::translate(Mat4(1.0f), Vec3(0, mid, -0.07f)));
    // The half turn applies first, then the shift; the other way round, this face would land on
    // the first one's side. Turning it makes the text read correctly from behind.
    faces.Add(*quad, glm::translate(Mat4(1.0f), Vec3(0, mid, 0.07f)) * glm::rotate(Mat4(1.0f), glm::pi<float>(), Vec3(0, 1, 0)));
    auto material = Material::Create("SignFace", Color::white());
    material->setMainTexture(SignFace(text));
    // Both faces share one mesh and one material, so the text is painted once per sign.
    AddModel(s, &sign->transform(), "Face", faces.Build("SignFaces"), {0, 0, 0}, {0, 0, 0}, material);
    return sign;
}

}  // namespace hm::content
