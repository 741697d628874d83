// The GLSL of the render pipelines: one vertex and fragment pair per primitive kind, written
// once for both OpenGL 3.3 core and OpenGL ES 3.0 (the version line is put in front).
#pragma once

namespace gui::gl {

// What each vertex shader hands its fragment shader; VARYING is `out` in the one and `in` in the
// other.
inline constexpr char kQuadVaryings[] = R"(
VARYING vec2 v_position;
flat VARYING vec4 v_bounds;
flat VARYING vec4 v_clip;
flat VARYING vec4 v_radii;
flat VARYING vec4 v_borders;
flat VARYING vec4 v_color_from;
flat VARYING vec4 v_color_to;
flat VARYING vec4 v_gradient;
flat VARYING vec4 v_stops;
flat VARYING vec4 v_border_color;
)";

inline constexpr char kSpriteVaryings[] = R"(
VARYING vec2 v_position;
VARYING vec2 v_local;
VARYING vec2 v_texel;
flat VARYING vec4 v_target;
flat VARYING vec4 v_color;
flat VARYING vec4 v_clip;
flat VARYING vec4 v_radii;
flat VARYING vec4 v_texel_range;
)";

// A fill's: its colour alone.
inline constexpr char kFillVaryings[] = R"(
flat VARYING vec4 v_color;
)";

// A glyph's: its texel in the page, its colour and that colour in the text gamma's space.
inline constexpr char kGlyphVaryings[] = R"(
VARYING vec2 v_texel;
flat VARYING vec4 v_color;
flat VARYING vec4 v_gamma_color;
)";

// A glyph's over a known colour: its texel in the page and the row of its shades.
inline constexpr char kGlyphShadeVaryings[] = R"(
VARYING vec2 v_texel;
flat VARYING float v_row;
)";

// Every vertex shader builds its rectangle from gl_VertexID, the record's four vertices (two
// triangles drawn by index), each of which carries the whole record in its attributes;
// positions are device pixels, y down.

inline constexpr char kQuadVertexShader[] = R"(
layout(location = 0) in vec4 a_bounds;
layout(location = 1) in vec4 a_clip;
layout(location = 2) in vec4 a_radii;
layout(location = 3) in vec4 a_borders;
layout(location = 4) in vec4 a_color_from;
layout(location = 5) in vec4 a_color_to;
layout(location = 6) in vec4 a_gradient;
layout(location = 7) in vec4 a_stops;
layout(location = 8) in vec4 a_border_color;
uniform vec2 u_viewport;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    // A pixel more on every side, so that partly covered edge pixels are shaded.
    vec2 position = a_bounds.xy - 1.0 + corner * (a_bounds.zw + 2.0);
    v_position = position;
    v_bounds = a_bounds;
    v_clip = a_clip;
    v_radii = a_radii;
    v_borders = a_borders;
    v_color_from = a_color_from;
    v_color_to = a_color_to;
    v_gradient = a_gradient;
    v_stops = a_stops;
    v_border_color = a_border_color;
    gl_Position = vec4(position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr char kQuadFragmentShader[] = R"(
out vec4 frag_color;

// Signed distance to a box of half size `half_size` whose corner nearest `p` has the radii `r`
// (an ellipse; the distance near the corner is the implicit function over its gradient).
float box_distance(vec2 p, vec2 half_size, vec2 r)
{
    vec2 q = abs(p) - half_size + r;
    if (q.x > 0.0 && q.y > 0.0 && r.x > 0.0 && r.y > 0.0) {
        vec2 n = q / r;
        float l = length(n);
        return (l - 1.0) * l / max(length(n / r), 1e-6);
    }
    return max(q.x - r.x, q.y - r.y);
}

// How much of the pixel around `p` lies inside the rectangle [lo, hi).
float box_coverage(vec2 p, vec2 lo, vec2 hi)
{
    vec2 inside = clamp(min(p + 0.5, hi) - max(p - 0.5, lo), 0.0, 1.0);
    return inside.x * inside.y;
}

// Coverage of a rounded rectangle with radii per corner: tl, tr, br, bl as (x radius, y radius).
float shape_coverage(vec2 p, vec2 lo, vec2 hi, vec2 tl, vec2 tr, vec2 br, vec2 bl)
{
    if (hi.x <= lo.x || hi.y <= lo.y)
        return 0.0;
    vec2 centre = (lo + hi) * 0.5;
    vec2 d = p - centre;
    vec2 r = d.x < 0.0 ? (d.y < 0.0 ? tl : bl) : (d.y < 0.0 ? tr : br);
    float edge = clamp(0.5 - box_distance(d, (hi - lo) * 0.5, r), 0.0, 1.0);
    return min(box_coverage(p, lo, hi), edge);
}

void main()
{
    vec2 p = v_position;
    if (p.x < v_clip.x || p.y < v_clip.y || p.x >= v_clip.z || p.y >= v_clip.w)
        discard;
    vec2 lo = v_bounds.xy;
    vec2 hi = v_bounds.xy + v_bounds.zw;
    vec4 r = v_radii; // top left, top right, bottom right, bottom left
    bool square = r == vec4(0.0);
    float outer = square ? box_coverage(p, lo, hi) : shape_coverage(p, lo, hi, vec2(r.x), vec2(r.y), vec2(r.z), vec2(r.w));
    vec4 fill = v_color_from;
    if (v_stops.z > 0.5) {
        float t = dot(p - v_gradient.xy, v_gradient.zw);
        float from = v_stops.x;
        float to = v_stops.y;
        float k = t <= from ? 0.0 : (t >= to ? 1.0 : (t - from) / max(to - from, 1e-6));
        fill = mix(v_color_from, v_color_to, k);
    }
    vec4 color = fill * outer;
    vec4 w = v_borders; // top, right, bottom, left
    if (v_border_color.a > 0.0 && (w.x > 0.0 || w.y > 0.0 || w.z > 0.0 || w.w > 0.0)) {
        vec2 inner_lo = lo + vec2(w.w, w.x);
        vec2 inner_hi = hi - vec2(w.y, w.z);
        float inner = shape_coverage(p, inner_lo, inner_hi, max(vec2(r.x) - vec2(w.w, w.x), 0.0),
            max(vec2(r.y) - vec2(w.y, w.x), 0.0), max(vec2(r.z) - vec2(w.y, w.z), 0.0),
            max(vec2(r.w) - vec2(w.w, w.z), 0.0));
        float ring = max(outer - inner, 0.0);
        vec4 border = v_border_color * ring;
        color = border + color * (1.0 - border.a);
    }
    if (color.a <= 0.0)
        discard;
    frag_color = color;
}
)";

// A square box of one colour without borders: its coverage of the pixel alone, none of the
// rounded box's distance maths. Drawn with the quads' vertex shader and records.
// An opaque rectangle on whole pixels, already cut to the frame's part: exactly its pixels, with
// no pixel of room around it and no coverage to work out, which a software rasterizer would pay
// for in every block of pixels the rectangle touches.
inline constexpr char kFillVertexShader[] = R"(
layout(location = 0) in vec4 a_bounds;
layout(location = 4) in vec4 a_color_from;
uniform vec2 u_viewport;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vec2 position = a_bounds.xy + corner * a_bounds.zw;
    v_color = a_color_from;
    gl_Position = vec4(position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr char kFillFragmentShader[] = R"(
out vec4 frag_color;

void main()
{
    frag_color = v_color;
}
)";

inline constexpr char kPlainQuadFragmentShader[] = R"(
out vec4 frag_color;

void main()
{
    vec2 p = v_position;
    if (p.x < v_clip.x || p.y < v_clip.y || p.x >= v_clip.z || p.y >= v_clip.w)
        discard;
    vec2 inside = clamp(min(p + 0.5, v_bounds.xy + v_bounds.zw) - max(p - 0.5, v_bounds.xy), 0.0, 1.0);
    float coverage = inside.x * inside.y;
    if (coverage <= 0.0)
        discard;
    frag_color = v_color_from * coverage;
}
)";

inline constexpr char kSpriteVertexShader[] = R"(
layout(location = 0) in vec4 a_target;
layout(location = 1) in vec4 a_texels;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_clip;
layout(location = 4) in vec4 a_radii;
layout(location = 5) in vec4 a_rotation;
uniform vec2 u_viewport;
uniform vec2 u_texture_size;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vec2 local = a_target.xy + corner * a_target.zw;
    // Samples stay within the centres of the tile's edge texels, so that filtering never reads
    // the tiles beside it.
    v_texel_range = vec4((a_texels.xy + 0.5) / u_texture_size, (a_texels.xy + a_texels.zw - 0.5) / u_texture_size);
    vec2 centre = a_target.xy + a_target.zw * 0.5;
    float c = cos(a_rotation.x);
    float s = sin(a_rotation.x);
    vec2 d = local - centre;
    vec2 position = centre + vec2(c * d.x - s * d.y, s * d.x + c * d.y);
    v_position = position;
    v_local = local;
    v_texel = (a_texels.xy + corner * a_texels.zw) / u_texture_size;
    v_target = a_target;
    v_color = a_color;
    v_clip = a_clip;
    v_radii = a_radii;
    gl_Position = vec4(position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr char kSpriteFragmentShader[] = R"(
uniform sampler2D u_texture;
uniform int u_monochrome;
out vec4 frag_color;

float corner_coverage(vec2 p)
{
    vec2 half_size = v_target.zw * 0.5;
    vec2 d = p - (v_target.xy + half_size);
    float r = d.x < 0.0 ? (d.y < 0.0 ? v_radii.x : v_radii.w) : (d.y < 0.0 ? v_radii.y : v_radii.z);
    if (r <= 0.0)
        return 1.0;
    vec2 q = abs(d) - half_size + r;
    float distance = min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
    return clamp(0.5 - distance, 0.0, 1.0);
}

void main()
{
    vec2 p = v_position;
    if (p.x < v_clip.x || p.y < v_clip.y || p.x >= v_clip.z || p.y >= v_clip.w)
        discard;
    vec4 texel = texture(u_texture, clamp(v_texel, v_texel_range.xy, v_texel_range.zw));
    vec4 color = u_monochrome != 0 ? v_color * texel.r : texel * v_color.a;
    color *= corner_coverage(v_local);
    if (color.a <= 0.0)
        discard;
    frag_color = color;
}
)";

// A glyph's tile on whole pixels, a texel to a pixel, already cut to its clip; its colour in the
// text gamma's space comes in the corner radii's slot.
inline constexpr char kGlyphVertexShader[] = R"(
layout(location = 0) in vec4 a_target;
layout(location = 1) in vec4 a_texels;
layout(location = 2) in vec4 a_color;
layout(location = 4) in vec4 a_gamma_color;
uniform vec2 u_viewport;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vec2 position = a_target.xy + corner * a_target.zw;
    v_texel = a_texels.xy + corner * a_texels.zw;
    v_color = a_color;
    v_gamma_color = a_gamma_color;
    gl_Position = vec4(position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The same tile over a known colour; the row of its shades comes in the backdrop's slot.
inline constexpr char kGlyphShadeVertexShader[] = R"(
layout(location = 0) in vec4 a_target;
layout(location = 1) in vec4 a_texels;
layout(location = 6) in vec4 a_backdrop;
uniform vec2 u_viewport;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vec2 position = a_target.xy + corner * a_target.zw;
    v_texel = a_texels.xy + corner * a_texels.zw;
    v_row = a_backdrop.x;
    gl_Position = vec4(position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Glyph coverage blended over what lies below it as the Qt painter blends text: over an
// opaque pixel, an opaque colour mixes with it in a space of the font smoothing gamma; elsewhere
// the colour goes over. The pixels below are read from a copy of the frame buffer. Blending is
// off.
inline constexpr char kGlyphFragmentShader[] = R"(
uniform sampler2D u_texture;
uniform float u_gamma;
uniform sampler2D u_backdrop;
out vec4 frag_color;

void main()
{
    float coverage = texelFetch(u_texture, ivec2(v_texel), 0).r;
    if (coverage <= 0.0)
        discard;
    vec4 color = v_color;
    vec4 below = texelFetch(u_backdrop, ivec2(gl_FragCoord.xy), 0);
    bool in_gamma = below.a >= 0.999 && color.a >= 0.999;
    if (in_gamma) {
        below.rgb = pow(below.rgb, vec3(u_gamma));
        vec3 mixed = mix(below.rgb, v_gamma_color.rgb, coverage);
        frag_color = vec4(pow(mixed, vec3(1.0 / u_gamma)), 1.0);
    } else {
        frag_color = color * coverage + below * (1.0 - color.a * coverage);
    }
}
)";

// A glyph over a known colour: the same blend, looked up in its row of shades (texture unit 1)
// by the coverage's byte. Blending is off.
inline constexpr char kGlyphShadeFragmentShader[] = R"(
uniform sampler2D u_texture;
uniform sampler2D u_shades;
out vec4 frag_color;

void main()
{
    float coverage = texelFetch(u_texture, ivec2(v_texel), 0).r;
    if (coverage <= 0.0)
        discard;
    frag_color = texelFetch(u_shades, ivec2(int(coverage * 255.0 + 0.5), int(v_row)), 0);
}
)";

} // namespace gui::gl
