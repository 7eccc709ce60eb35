// Set by every draw, by name.
float4   g_MaterialAmbientColor = {0.35, 0.35, 0.35, 0};
float4   g_MaterialDiffuseColor = {1, 1, 1, 1};
float4x4 g_mWorldViewProjection;
float4x4 g_mWorld;
float    g_fTime = 0;
float    g_fFadeAmnt = 1;
float3   g_LightDir = {1, 0, 0.25};
float4   g_LightDiffuse = {1, 1, 1, 1};
texture  g_MeshTexture;

sampler StageSampler = stage0;  // the draw's own picture

// The screen panels that show a render target. Up to a fade of 1 the fade is the opacity;
// beyond it the panel glows: its bright parts brighten and bloom, scanlines, a vignette and a
// slow swell of the panel towards the viewer, all rising as 1 - exp(-(fade - 1) / 6)
// (0.63 at the fade of 7 most scenes pass, all but full from about 25 on).
vertexshader ZarvelVS {
  out vec2 uv;
  void main() {
    uv = inTexCoord;
    float glow = 1.0 - exp(-max(g_fFadeAmnt - 1.0, 0.0) / 6.0);
    // Only towards the viewer, so the swelling panel still covers the whole view.
    float swell = 0.5 + 0.5 * sin(g_fTime * 2.0 + inPosition.x * 0.035 + inPosition.y * 0.025);
    vec3 p = inPosition - vec3(0.0, 0.0, 1.2 * glow * swell);
    gl_Position = g_mWorldViewProjection * vec4(p, 1.0);
  }
}

pixelshader ZarvelPS {
  in vec2 uv;
  void main() {
    float glow = 1.0 - exp(-max(g_fFadeAmnt - 1.0, 0.0) / 6.0);
    vec4 c = texture(StageSampler, uv);
    // Bloom: light from brighter neighbours spills over, but a pixel is never lifted by
    // neighbours no brighter than itself, so a dark shape on white keeps its colour.
    vec3 bloom = vec3(0.0);
    vec3 floorLevel = max(c.rgb, vec3(0.6));
    for (int i = 0; i < 8; ++i) {
      vec2 offset = vec2(cos(float(i) * 0.7854), sin(float(i) * 0.7854)) * 0.006;
      bloom += max(texture(StageSampler, uv + offset).rgb - floorLevel, 0.0);
      bloom += max(texture(StageSampler, uv + offset * 2.4).rgb - floorLevel, 0.0);
    }
    vec3 colour = c.rgb * (1.0 + 0.1 * glow * step(0.6, c.rgb)) + glow * bloom * (1.5 / 16.0);
    colour *= 1.0 - glow * 0.07 * (0.5 + 0.5 * sin(uv.y * 600.0));
    vec2 d = (uv - 0.5) * vec2(1.0, 0.8);
    colour *= 1.0 - glow * 0.9 * dot(d, d);
    // Blended draws wear down a render target's alpha; anything nearly opaque counts as opaque.
    float coverage = smoothstep(0.05, 0.7, c.a);
    outColor = vec4(min(colour, vec3(1.0)), coverage * clamp(g_fFadeAmnt, 0.0, 1.0));
  }
}

technique Zarvel {
  pass P0 {
    VertexShader = ZarvelVS;
    PixelShader = ZarvelPS;
    ZWriteEnable = FALSE;
  }
}
