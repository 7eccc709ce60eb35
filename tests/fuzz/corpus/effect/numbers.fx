float4 a = {-1.5e3, +2, .5f, 0x10};
sampler S = stage0;
technique Empty { }
