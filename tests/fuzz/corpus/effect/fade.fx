// Fades the stage-0 texture.
float4   g_MaterialAmbientColor = {0.35, 0.35, 0.35, 0};
float4x4 g_mWorldViewProjection;
float    g_fFadeAmnt = 1;
float3   g_LightDir = {1, 0, 0.25};
texture  g_MeshTexture;
sampler MeshSampler = g_MeshTexture;
sampler StageSampler = stage0;

vertexshader FadeVS {
  out vec2 uv;
  void main() {
    uv = inTexCoord;  /* { braces in comments } */
    gl_Position = g_mWorldViewProjection * vec4(inPosition, 1.0);
  }
}

pixelshader FadePS {
  in vec2 uv;
  void main() {
    vec4 c = texture(StageSampler, uv);
    outColor = vec4(c.rgb, c.a * clamp(g_fFadeAmnt, 0.0, 1.0));
  }
}

technique Fade {
  pass P0 {
    VertexShader = FadeVS;
    PixelShader = FadePS;
    ZWriteEnable = FALSE;
    CullMode = NONE;
    SrcBlend = SRCALPHA;
    DestBlend = ONE;
    FogDensity = 0.04;
    AlphaRef = 0x80;
  }
}
