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

// Cards, overlays and echo panels. The fade is the opacity, clamped to 0…1; above 1 the
// picture also brightens, up to 1.6 times at a fade of 3, so loud beats flare.
vertexshader FadeVS {
  out vec2 uv;
  void main() {
    uv = inTexCoord;
    gl_Position = g_mWorldViewProjection * vec4(inPosition, 1.0);
  }
}

pixelshader FadePS {
  in vec2 uv;
  void main() {
    vec4 c = texture(StageSampler, uv);
    float boost = 1.0 + 0.3 * clamp(g_fFadeAmnt - 1.0, 0.0, 2.0);
    outColor = vec4(min(c.rgb * boost, vec3(1.0)), c.a * clamp(g_fFadeAmnt, 0.0, 1.0));
  }
}

technique Fade {
  pass P0 {
    VertexShader = FadeVS;
    PixelShader = FadePS;
  }
}
