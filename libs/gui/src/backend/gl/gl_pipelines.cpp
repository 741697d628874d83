// The render pipelines: shader programs, record buffers and their growth, indexed draws.
#include "gl_pipelines.h"

#include "gl_device.h"
#include "gl_shaders.h"

#include <gui/log.h>

#include <QOpenGLExtraFunctions>

#include <bit>
#include <cstdint>
#include <cstring>

namespace gui::gl {

namespace {

constexpr std::string_view kLogTarget = "gui::gl::pipelines";

// The info log of a shader or a program, which says why it did not compile or link.
template<typename Get>
std::string info_log(Get get)
{
    std::string message(1024, '\0');
    GLsizei length = 0;
    get(static_cast<GLsizei>(message.size()), &length, message.data());
    // GL writes the length without the terminating null, so this cuts the padding off. A log
    // longer than the buffer arrives truncated.
    message.resize(static_cast<std::size_t>(std::max<GLsizei>(0, length)));
    return message;
}

// The caller owns the shader returned. On failure the log is read before the shader is deleted,
// since it goes with it.
GlResult<unsigned> compile(QOpenGLExtraFunctions& gl, GLenum stage, std::string const& source)
{
    unsigned const shader = gl.glCreateShader(stage);
    char const* text = source.c_str();
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    auto const message = info_log(
        [&](GLsizei size, GLsizei* length, char* text) { gl.glGetShaderInfoLog(shader, size, length, text); });
    gl.glDeleteShader(shader);
    return gl_fail("compiling a shader failed: " + message);
}

GlResult<unsigned> link(QOpenGLExtraFunctions& gl, bool gles, char const* defines, char const* varyings,
    char const* vertex, char const* fragment)
{
    // The #version line has to come before anything else in a shader, so the defines follow it.
    // VARYING becomes `out` in the vertex stage and `in` in the fragment stage, which lets one
    // text of varyings serve both and keeps their interfaces matching.
    std::string const prefix
        = std::string(gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n")
        + defines;
    auto vs = compile(gl, GL_VERTEX_SHADER, prefix + "#define VARYING out\n" + varyings + vertex);
    if (!vs)
        return tl::unexpected(vs.error());
    auto fs = compile(gl, GL_FRAGMENT_SHADER, prefix + "#define VARYING in\n" + varyings + fragment);
    if (!fs) {
        // The vertex shader is not attached to a program yet, so nothing else would free it.
        gl.glDeleteShader(*vs);
        return tl::unexpected(fs.error());
    }
    unsigned const program = gl.glCreateProgram();
    gl.glAttachShader(program, *vs);
    gl.glAttachShader(program, *fs);
    gl.glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it when the program goes. From here on
    // the program is the one object to look after, whether linking worked or not.
    gl.glDeleteShader(*vs);
    gl.glDeleteShader(*fs);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return program;
    auto const message = info_log(
        [&](GLsizei size, GLsizei* length, char* text) { gl.glGetProgramInfoLog(program, size, length, text); });
    gl.glDeleteProgram(program);
    return gl_fail("linking a program failed: " + message);
}

// Vertices a record is drawn with, and indices of its two triangles.
constexpr std::size_t kVerticesPerRecord = 4;
constexpr std::size_t kIndicesPerRecord = 6;

// A pipeline whose records are `attributes` vec4s, one per attribute location, in each of a
// record's vertices.
GlResult<Pipeline> make_pipeline(QOpenGLExtraFunctions& gl, bool gles, char const* defines, char const* varyings,
    char const* vertex, char const* fragment, std::string label, int attributes, std::size_t initial_capacity)
{
    auto program = link(gl, gles, defines, varyings, vertex, fragment);
    if (!program)
        return gl_fail(in_context("creating " + label, program.error()));
    Pipeline pipeline;
    pipeline.program = *program;
    // A name the program does not use gives -1, and setting a uniform at -1 does nothing, so the
    // same lookups serve all the pipelines.
    pipeline.viewport_uniform = gl.glGetUniformLocation(*program, "u_viewport");
    pipeline.texture_size_uniform = gl.glGetUniformLocation(*program, "u_texture_size");
    pipeline.monochrome_uniform = gl.glGetUniformLocation(*program, "u_monochrome");
    pipeline.backdrop_uniform = gl.glGetUniformLocation(*program, "u_backdrop");
    pipeline.gamma_uniform = gl.glGetUniformLocation(*program, "u_gamma");
    pipeline.shades_uniform = gl.glGetUniformLocation(*program, "u_shades");
    auto& instances = pipeline.instances;
    instances.label = std::move(label);
    // Four floats of 4 bytes for each attribute: 9 attributes make a record of 144 bytes, 7 make
    // 112. This has to equal the size of the record struct drawn with the pipeline, since upload
    // steps through the caller's records by it.
    instances.record_size = static_cast<std::size_t>(attributes) * 4 * sizeof(float);
    instances.capacity = initial_capacity;
    gl.glGenVertexArrays(1, &instances.vertex_array);
    gl.glGenBuffers(1, &instances.buffer);
    gl.glGenBuffers(1, &instances.indices);
    gl.glBindVertexArray(instances.vertex_array);
    // The index buffer's binding is part of the vertex array's state, so the vertex array is bound
    // first. Binding the vertex array later brings the indices back with it; the GL_ARRAY_BUFFER
    // binding is not kept that way, which is why upload binds that buffer itself.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, instances.indices);
    gl.glBindBuffer(GL_ARRAY_BUFFER, instances.buffer);
    // Room for four copies of each record: 64 records of 144 bytes take 36,864 bytes. The index
    // buffer gets no storage here; upload fills it.
    gl.glBufferData(GL_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(instances.record_size * kVerticesPerRecord * instances.capacity), nullptr,
        GL_DYNAMIC_DRAW);
    for (int i = 0; i < attributes; ++i) {
        auto const location = static_cast<GLuint>(i);
        gl.glEnableVertexAttribArray(location);
        // The stride is a whole record, and attribute i starts 16 × i bytes into it.
        gl.glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(instances.record_size),
            reinterpret_cast<void const*>(static_cast<std::uintptr_t>(i) * 4 * sizeof(float)));
        // A divisor of 0 steps the attributes once a vertex rather than once an instance, so each
        // vertex needs its own copy of the record.
        gl.glVertexAttribDivisor(location, 0);
    }
    // Unbound so that a later change of the index buffer binding does not end up in this vertex
    // array.
    gl.glBindVertexArray(0);
    return pipeline;
}

// Makes room for `count` records and uploads them, each into its four vertices, with the
// indices of their triangles; the pipeline's vertex array is bound.
GlResult<void> upload(QOpenGLExtraFunctions& gl, InstanceBuffer& instances, void const* records, std::size_t count)
{
    // Binds the index buffer too, which the glBufferData for the indices below and draw_records
    // rely on.
    gl.glBindVertexArray(instances.vertex_array);
    gl.glBindBuffer(GL_ARRAY_BUFFER, instances.buffer);
    std::size_t const vertex_bytes = instances.record_size * kVerticesPerRecord;
    if (count > instances.capacity) {
        // Sized by the bytes of all four vertices, so the limit holds for the real buffer and not
        // just for one copy of each record.
        auto grown = grown_capacity(instances.capacity, count, vertex_bytes);
        if (!grown)
            return gl_fail(in_context(instances.label, grown.error()));
        log(LogLevel::Debug, kLogTarget, instances.label + " grows to " + std::to_string(*grown) + " records");
        instances.capacity = *grown;
        // New storage loses the old contents, which does no harm as the records are written from
        // the start of the buffer each time.
        gl.glBufferData(
            GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.capacity * vertex_bytes), nullptr, GL_DYNAMIC_DRAW);
    }
    // Indices depend only on a record's position, so they are made for the whole capacity and kept
    // until a count goes beyond what they cover. Smaller uploads leave them alone.
    if (count > instances.index_capacity) {
        std::vector<std::uint32_t> indices;
        indices.reserve(instances.capacity * kIndicesPerRecord);
        for (std::uint32_t record = 0; record < instances.capacity; ++record) {
            auto const first = static_cast<std::uint32_t>(record * kVerticesPerRecord);
            // Two triangles sharing the edge between corners 1 and 2: record 1 starts at vertex 4
            // and gets 4, 5, 6 and 6, 5, 7.
            for (std::uint32_t corner : { 0u, 1u, 2u, 2u, 1u, 3u })
                indices.push_back(first + corner);
        }
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
            indices.data(), GL_STATIC_DRAW);
        instances.index_capacity = instances.capacity;
    }
    // Written straight into the buffer where it can be mapped, else through a copy.
    auto const bytes = static_cast<GLsizeiptr>(count * vertex_bytes);
    // Invalidating the whole buffer lets the driver hand out fresh memory instead of waiting for
    // earlier draws that still read the old contents.
    auto* mapped = static_cast<std::byte*>(
        gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    // The staging copy stays with the buffer, so its memory is used again by later uploads that
    // cannot map.
    if (!mapped)
        instances.staging.resize(count * vertex_bytes);
    auto* to = mapped ? mapped : instances.staging.data();
    auto const* from = static_cast<std::byte const*>(records);
    // With 112-byte records, record 2's corner 3 is vertex 11 and lands at byte 1232.
    for (std::size_t record = 0; record < count; ++record)
        for (std::size_t corner = 0; corner < kVerticesPerRecord; ++corner)
            std::memcpy(to + (record * kVerticesPerRecord + corner) * instances.record_size,
                from + record * instances.record_size, instances.record_size);
    // glUnmapBuffer returns false when the contents were lost while mapped; the upload then fails,
    // so that the callers do not draw undefined data.
    if (!mapped)
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, to);
    else if (!gl.glUnmapBuffer(GL_ARRAY_BUFFER))
        return gl_fail(instances.label + ": the records' buffer was lost while written");
    return {};
}

// Draws the first `count` uploaded records.
void draw_records(QOpenGLExtraFunctions& gl, std::size_t count)
{
    // The null pointer is an offset of 0 into the index buffer of the bound vertex array, so
    // upload for the same pipeline has to come just before.
    gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * kIndicesPerRecord), GL_UNSIGNED_INT,
        static_cast<void const*>(nullptr));
}

// Draws the first `count` uploaded glyph records from `texture` (unit 0), reading `second`
// (unit 1) as well, with blending off: the programs blend with what lies below themselves.
void draw_with_second_texture(QOpenGLExtraFunctions& gl, std::size_t count, unsigned texture, unsigned second)
{
    // Unit 1 is set first so that unit 0 is the active one during the draw and again on return;
    // the other draws of a single texture go through unit 0.
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, second);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glDisable(GL_BLEND);
    draw_records(gl, count);
    // Blending is on between draws; draw_quads, draw_plain_quads and draw_sprites do not switch it
    // on themselves.
    gl.glEnable(GL_BLEND);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

GlResult<void> draw_quad_records(
    QOpenGLExtraFunctions& gl, Pipeline& pipeline, std::span<QuadRecord const> quads, float width, float height)
{
    // Nothing to draw is a success. It must not reach upload, where mapping a range of zero bytes
    // is a GL error.
    if (quads.empty())
        return {};
    if (auto uploaded = upload(gl, pipeline.instances, quads.data(), quads.size()); !uploaded)
        return uploaded;
    // glUniform calls act on the program in use, so the program is chosen before its uniforms are
    // set.
    gl.glUseProgram(pipeline.program);
    gl.glUniform2f(pipeline.viewport_uniform, width, height);
    draw_records(gl, quads.size());
    return {};
}

// Zero handles are skipped and the pipeline is reset at the end, so one that was never made, or
// was destroyed before, may be passed. The context the objects were made in has to be current.
void destroy_pipeline(QOpenGLExtraFunctions& gl, Pipeline& pipeline)
{
    if (pipeline.program)
        gl.glDeleteProgram(pipeline.program);
    if (pipeline.instances.buffer)
        gl.glDeleteBuffers(1, &pipeline.instances.buffer);
    if (pipeline.instances.indices)
        gl.glDeleteBuffers(1, &pipeline.instances.indices);
    if (pipeline.instances.vertex_array)
        gl.glDeleteVertexArrays(1, &pipeline.instances.vertex_array);
    pipeline = {};
}

} // namespace

GlResult<std::size_t> grown_capacity(std::size_t capacity, std::size_t needed, std::size_t record_size)
{
    if (needed <= capacity)
        return capacity;
    // Whole records that fit, rounded down. The check against it comes before the rounding up, so
    // the result is at least `needed`.
    std::size_t const limit = kMaxInstanceBufferBytes / record_size;
    if (needed > limit)
        return gl_fail("instance buffer would need " + std::to_string(needed) + " elements of "
            + std::to_string(record_size) + " bytes, above the 256 MiB limit");
    // Powers of two keep regrowth rare: 600 records needed with room for 512 give 1024. Near the
    // limit the power is cut back: at 576 bytes each, 300,000 records would round up to 524,288,
    // but only 466,033 fit in 256 MiB.
    return std::min(std::bit_ceil(needed), limit);
}

GlResult<GlPipelines> GlPipelines::create(GlDevice& device)
{
    auto& gl = device.functions();
    GlPipelines pipelines;
    // One row of the table of pipelines; the pointer to member says which field of GlPipelines the
    // result goes into.
    struct Wanted {
        Pipeline GlPipelines::*pipeline;
        char const* varyings;
        char const* vertex;
        char const* fragment;
        char const* label;
        int attributes;
        std::size_t capacity;
        char const* defines = "";
    };
    for (auto const& wanted : {
             // The quad and fill pipelines take 9 attributes for a QuadRecord, the sprite and
             // glyph ones 7 for a SpriteRecord. A field added to either record needs its count
             // changed here along with the shaders.
             Wanted {
                 &GlPipelines::m_quads, kQuadVaryings, kQuadVertexShader, kQuadFragmentShader, "quad_pipeline", 9, 64 },
             Wanted { &GlPipelines::m_plain_quads, kQuadVaryings, kQuadVertexShader, kPlainQuadFragmentShader,
                 "plain_quad_pipeline", 9, 64 },
             Wanted {
                 &GlPipelines::m_fills, kFillVaryings, kFillVertexShader, kFillFragmentShader, "fill_pipeline", 9, 64 },
             Wanted { &GlPipelines::m_sprites, kSpriteVaryings, kSpriteVertexShader, kSpriteFragmentShader,
                 "sprite_pipeline", 7, 512 },
             Wanted { &GlPipelines::m_glyphs, kGlyphVaryings, kGlyphVertexShader, kGlyphFragmentShader,
                 "glyph_pipeline", 7, 512 },
             Wanted { &GlPipelines::m_glyph_shades, kGlyphShadeVaryings, kGlyphShadeVertexShader,
                 kGlyphShadeFragmentShader, "glyph_shade_pipeline", 7, 512 },
         }) {
        auto made = make_pipeline(gl, device.is_gles(), wanted.defines, wanted.varyings, wanted.vertex, wanted.fragment,
            wanted.label, wanted.attributes, wanted.capacity);
        if (!made) {
            // Frees the pipelines made before the one that failed; those not reached yet are
            // passed over.
            pipelines.destroy(gl);
            return tl::unexpected(made.error());
        }
        pipelines.*wanted.pipeline = *made;
    }
    return pipelines;
}

// Takes the functions of the current context rather than keeping them, as each pipeline holds bare
// GL names that mean nothing in another context.
void GlPipelines::destroy(QOpenGLExtraFunctions& gl)
{
    destroy_pipeline(gl, m_quads);
    destroy_pipeline(gl, m_plain_quads);
    destroy_pipeline(gl, m_fills);
    destroy_pipeline(gl, m_sprites);
    destroy_pipeline(gl, m_glyphs);
    destroy_pipeline(gl, m_glyph_shades);
}

GlResult<void> GlPipelines::draw_glyphs(QOpenGLExtraFunctions& gl, std::span<SpriteRecord const> glyphs,
    unsigned texture, unsigned backdrop, float gamma, float width, float height)
{
    if (glyphs.empty())
        return {};
    if (auto uploaded = upload(gl, m_glyphs.instances, glyphs.data(), glyphs.size()); !uploaded)
        return uploaded;
    gl.glUseProgram(m_glyphs.program);
    gl.glUniform2f(m_glyphs.viewport_uniform, width, height);
    gl.glUniform1f(m_glyphs.gamma_uniform, gamma);
    // The backdrop sampler reads unit 1, where draw_with_second_texture binds its second texture.
    gl.glUniform1i(m_glyphs.backdrop_uniform, 1);
    draw_with_second_texture(gl, glyphs.size(), texture, backdrop);
    return {};
}

// Works like draw_glyphs, with the table of shades in the place of the backdrop. It passes no
// gamma, as the shades already have it worked in.
GlResult<void> GlPipelines::draw_shaded_glyphs(QOpenGLExtraFunctions& gl, std::span<SpriteRecord const> glyphs,
    unsigned texture, unsigned shades, float width, float height)
{
    if (glyphs.empty())
        return {};
    if (auto uploaded = upload(gl, m_glyph_shades.instances, glyphs.data(), glyphs.size()); !uploaded)
        return uploaded;
    gl.glUseProgram(m_glyph_shades.program);
    gl.glUniform2f(m_glyph_shades.viewport_uniform, width, height);
    gl.glUniform1i(m_glyph_shades.shades_uniform, 1);
    draw_with_second_texture(gl, glyphs.size(), texture, shades);
    return {};
}

GlResult<void> GlPipelines::draw_quads(
    QOpenGLExtraFunctions& gl, std::span<QuadRecord const> quads, float width, float height)
{
    return draw_quad_records(gl, m_quads, quads, width, height);
}

// Takes the same records as draw_quads but has buffers of its own, so drawing one kind does not
// overwrite the records of the other.
GlResult<void> GlPipelines::draw_plain_quads(
    QOpenGLExtraFunctions& gl, std::span<QuadRecord const> quads, float width, float height)
{
    return draw_quad_records(gl, m_plain_quads, quads, width, height);
}

GlResult<void> GlPipelines::draw_fills(
    QOpenGLExtraFunctions& gl, std::span<QuadRecord const> fills, float width, float height)
{
    // Opaque: what lies below is replaced, with no read of it to blend.
    gl.glDisable(GL_BLEND);
    // The result is held back so that blending comes on again even when the upload failed.
    auto drawn = draw_quad_records(gl, m_fills, fills, width, height);
    gl.glEnable(GL_BLEND);
    return drawn;
}

GlResult<void> GlPipelines::draw_sprites(QOpenGLExtraFunctions& gl, std::span<SpriteRecord const> sprites,
    unsigned texture, float texture_width, float texture_height, bool monochrome, float width, float height)
{
    if (sprites.empty())
        return {};
    if (auto uploaded = upload(gl, m_sprites.instances, sprites.data(), sprites.size()); !uploaded)
        return uploaded;
    gl.glUseProgram(m_sprites.program);
    gl.glUniform2f(m_sprites.viewport_uniform, width, height);
    // The size of the whole texture in the caller's units, set at each call since successive calls
    // may pass different textures.
    gl.glUniform2f(m_sprites.texture_size_uniform, texture_width, texture_height);
    gl.glUniform1i(m_sprites.monochrome_uniform, monochrome ? 1 : 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    draw_records(gl, sprites.size());
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return {};
}

} // namespace gui::gl
