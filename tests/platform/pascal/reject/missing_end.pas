var
  A: Integer;
begin
  A := 1;
  Print(IntToStr(A));
