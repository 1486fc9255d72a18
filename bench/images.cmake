vrn_bench(images vrn_images vrn_formats)
